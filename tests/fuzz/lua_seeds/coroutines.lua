-- pcall, xpcall and coroutines nested in each other, yields passed through
-- them, errors of every kind, and the runaway nesting of each.
local function gen(n)
  return coroutine.wrap(function()
    for i = 1, n do
      local ok, v = pcall(coroutine.yield, i)
      if not ok then error(v) end
    end
    return "done"
  end)
end
local g = gen(3)
print(g(), g(), g(), g())
local co = coroutine.create(function(a)
  local ok, b = pcall(function() return coroutine.yield(a + 1) end)
  local ok2, c = xpcall(function() error({b}) end, function(e) return debug.traceback(tostring(e)) end)
  return ok, b, ok2, c
end)
print(coroutine.resume(co, 1))
print(coroutine.resume(co, 5))
print(coroutine.status(co), coroutine.resume(co))
print(pcall(nil), pcall(error), pcall(error, nil), select('#', pcall(function() end)))
print(xpcall(error, print), xpcall(function() error("x", 2) end, debug.traceback))
local depth = 0
local function deep() depth = depth + 1 pcall(deep) end
deep()
local function nest() return coroutine.resume(coroutine.create(nest)) end
print(depth, nest())
print(pcall(coroutine.wrap(function() error("in wrap") end)))
print(coroutine.resume(coroutine.running() or coroutine.create(print)))
setmetatable({}, {__index = function(t, k) return pcall(coroutine.yield, k) end}).x = 1

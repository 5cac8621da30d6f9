local t = setmetatable({}, {__index = function(t, k) return k * 2 end})
local co = coroutine.wrap(function(a) for i = 1, 3 do a = coroutine.yield(a + i) end end)
print(t[21], co(1), co(2), string.format("%5.2f|%d|%x|%q", 1/3, 2^40, 255, "a\0b"))
print(("x"):rep(10):gsub("x", "%%"), tostring(0/0), 1e308 * 10, math.random(3))
for k, v in pairs({10, 20, a = {}, [{}] = 1}) do print(type(k), v) end
print(select("#", unpack({1, 2, nil, 4}, 1, 4)), loadstring("return ...")(7))
print(TypeInfo("pixmap").parent, #TypeNames(), SinDeg(90), FloatToInt(-2.5))

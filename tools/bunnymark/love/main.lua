-- The sprite benchmark's workload (tools/bunnymark/workload.h) in LOVE, as a
-- LOVE game would draw it: one image drawn N times with a tint, then the
-- count in glyph quads of the built-in font's strip, presented unpaced.
-- Arguments: --count N --seconds S --font FILE (the strip's raw RGBA, 768x16)
-- [--shot FILE]. Prints the same result line as the C++ programs.
-- The workload itself is the Lua programs' own, beside this folder.
local workload = assert(loadfile(love.filesystem.getSource() .. "/../lua/workload.lua"))()
local W, H, S = workload.W, workload.H, workload.S

local function spriteImage()
  local bytes = {}
  for y = 0, S - 1 do
    for x = 0, S - 1 do
      local a, r, g, b = workload.spritePixel(x, y)
      bytes[#bytes + 1] = string.char(r, g, b, a)
    end
  end
  return love.graphics.newImage(love.image.newImageData(S, S, "rgba8", table.concat(bytes)))
end

local function readFile(path)
  local f = assert(io.open(path, "rb"))
  local data = f:read("*a")
  f:close()
  return data
end

local function threadCpu()  -- this thread's CPU time in seconds, as the kernel counts it
  local f = io.open("/proc/thread-self/schedstat", "r")
  local ns = f:read("*n")
  f:close()
  return ns / 1e9
end

function love.run()
  local o = workload.options(love.arg.parseGameArguments(arg))
  local sprite = spriteImage()
  sprite:setFilter("nearest", "nearest")
  local font = love.graphics.newImage(love.image.newImageData(768, 16, "rgba8", readFile(o.font)))
  font:setFilter("nearest", "nearest")
  local label = tostring(o.count)
  local quads = {}
  for i = 1, #label do
    local g = label:byte(i) - 32
    quads[i] = love.graphics.newQuad(g * 8, 0, 8, 16, 768, 16)
  end
  local sprites = workload.makeSprites(o.count)
  for _, s in ipairs(sprites) do  -- LOVE's colours are 0-1 a channel
    s.r, s.g, s.b = s.r / 255, s.g / 255, s.b / 255
  end
  local frames, t0, c0, p0, t1, c1, p1, draws0, draws1 = 0
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    love.graphics.clear(32 / 255, 48 / 255, 64 / 255)
    for i = 1, #sprites do
      local s = sprites[i]
      love.graphics.setColor(s.r, s.g, s.b)
      love.graphics.draw(sprite, s.x, s.y)
    end
    love.graphics.setColor(1, 1, 1)
    for i = 1, #quads do
      love.graphics.draw(font, quads[i], 8 + (i - 1) * 8, 8)
    end
    if frames == workload.SHOT_FRAME and o.shot then
      love.graphics.captureScreenshot(function(image)
        local f = assert(io.open(o.shot, "wb"))
        f:write(image:getString())
        f:close()
      end)
    end
    local drawCalls = love.graphics.getStats().drawcalls
    love.graphics.present()
    workload.step(sprites)
    frames = frames + 1
    t1, c1, p1 = love.timer.getTime(), threadCpu(), os.clock()
    if frames == workload.WARMUP then t0, c0, p0, draws0 = t1, c1, p1, 0 end
    if frames > workload.WARMUP then draws0 = draws0 + drawCalls end
    if frames >= workload.WARMUP + 3 and t1 - t0 >= o.seconds then
      local n = frames - workload.WARMUP
      print(string.format("result program=love n=%d frames=%d main_ms=%.4f process_ms=%.4f frame_ms=%.4f draws=%.1f",
        o.count, n, (c1 - c0) * 1e3 / n, (p1 - p0) * 1e3 / n, (t1 - t0) * 1e3 / n, draws0 / n))
      io.stdout:flush()
      return 0
    end
  end
end

-- The sprite benchmark's workload (tools/bunnymark/workload.h) in LOVE, as a
-- LOVE game would draw it: one image drawn N times with a tint, then the
-- count in glyph quads of the built-in font's strip, presented unpaced.
-- Arguments: --count N --seconds S --font FILE (the strip's raw RGBA, 768x16)
-- [--shot FILE]. Prints the same result line as the C++ programs.
local W, H, S = 800, 600, 32
local WARMUP, SHOT_FRAME = 5, 3

local function options()
  local o, args = { count = 1000, seconds = 2 }, love.arg.parseGameArguments(arg)
  for i = 1, #args - 1, 2 do
    local name, value = args[i]:gsub("^%-%-", ""), args[i + 1]
    o[name] = (name == "count" or name == "seconds") and tonumber(value) or value
  end
  return o
end

-- The minimal-standard generator; fmod keeps it exact in doubles.
local state = 12345
local function nextInt(range)
  state = math.fmod(state * 48271, 2147483647)
  return math.fmod(state, range)
end

local function makeSprites(n)
  local sprites = {}
  for i = 1, n do
    local s = {}
    s.x = nextInt(W - S + 1)
    s.y = nextInt(H - S + 1)
    s.vx = (nextInt(4) + 1) * (nextInt(2) ~= 0 and 1 or -1)
    s.vy = (nextInt(4) + 1) * (nextInt(2) ~= 0 and 1 or -1)
    s.r = (128 + nextInt(128)) / 255
    s.g = (128 + nextInt(128)) / 255
    s.b = (128 + nextInt(128)) / 255
    sprites[i] = s
  end
  return sprites
end

local function bounce(p, v, limit)
  p = p + v
  if p < 0 then return -p, -v end
  if p > limit then return 2 * limit - p, -v end
  return p, v
end

local function spriteImage()
  local bytes = {}
  for y = 0, S - 1 do
    for x = 0, S - 1 do
      local dx, dy = 2 * x - 31, 2 * y - 31
      local d2 = dx * dx + dy * dy
      local a = d2 <= 900 and 255 or (d2 <= 1024 and 128 or 0)
      bytes[#bytes + 1] = string.char(255, (8 * y) % 256, (8 * x) % 256, a)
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
  local o = options()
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
  local sprites = makeSprites(o.count)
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
    if frames == SHOT_FRAME and o.shot then
      love.graphics.captureScreenshot(function(image)
        local f = assert(io.open(o.shot, "wb"))
        f:write(image:getString())
        f:close()
      end)
    end
    local drawCalls = love.graphics.getStats().drawcalls
    love.graphics.present()
    for i = 1, #sprites do
      local s = sprites[i]
      s.x, s.vx = bounce(s.x, s.vx, W - S)
      s.y, s.vy = bounce(s.y, s.vy, H - S)
    end
    frames = frames + 1
    t1, c1, p1 = love.timer.getTime(), threadCpu(), os.clock()
    if frames == WARMUP then t0, c0, p0, draws0 = t1, c1, p1, 0 end
    if frames > WARMUP then draws0 = draws0 + drawCalls end
    if frames >= WARMUP + 3 and t1 - t0 >= o.seconds then
      local n = frames - WARMUP
      print(string.format("result program=love n=%d frames=%d main_ms=%.4f process_ms=%.4f frame_ms=%.4f draws=%.1f",
        o.count, n, (c1 - c0) * 1e3 / n, (p1 - p0) * 1e3 / n, (t1 - t0) * 1e3 / n, draws0 / n))
      io.stdout:flush()
      return 0
    end
  end
end

-- The sprite benchmark's workload (tools/bunnymark/workload.h) in Lua, for
-- both Lua programs: lua/main.lua on climber-lua (require("workload")) and
-- love/main.lua in LOVE (which loads this file from beside its folder).
local workload = { W = 800, H = 600, S = 32, WARMUP = 5, SHOT_FRAME = 3 }
local W, H, S = workload.W, workload.H, workload.S

-- --count N --seconds S [--shot FILE] ... from a list of arguments.
function workload.options(args)
  local o = { count = 1000, seconds = 2 }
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

-- n sprites: place, speed and colour (0-255 a channel).
function workload.makeSprites(n)
  local sprites = {}
  for i = 1, n do
    local s = {}
    s.x = nextInt(W - S + 1)
    s.y = nextInt(H - S + 1)
    s.vx = (nextInt(4) + 1) * (nextInt(2) ~= 0 and 1 or -1)
    s.vy = (nextInt(4) + 1) * (nextInt(2) ~= 0 and 1 or -1)
    s.r = 128 + nextInt(128)
    s.g = 128 + nextInt(128)
    s.b = 128 + nextInt(128)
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

-- One frame's motion.
function workload.step(sprites)
  for i = 1, #sprites do
    local s = sprites[i]
    s.x, s.vx = bounce(s.x, s.vx, W - S)
    s.y, s.vy = bounce(s.y, s.vy, H - S)
  end
end

-- The sprite's pixel at (x, y): alpha, red, green, blue.
function workload.spritePixel(x, y)
  local dx, dy = 2 * x - 31, 2 * y - 31
  local d2 = dx * dx + dy * dy
  return d2 <= 900 and 255 or (d2 <= 1024 and 128 or 0), 255, (8 * y) % 256, (8 * x) % 256
end

return workload

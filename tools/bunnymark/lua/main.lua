-- The sprite benchmark's workload (tools/bunnymark/workload.h) in Lua on
-- climber-lua, as a game in Lua would draw it: one image drawn N times with
-- a tint, then the count in the built-in font, presented unpaced, in the
-- engine's own loop. Arguments (after the folder): --count N --seconds S
-- [--shot FILE]. Prints the same result line as the other programs.
local workload = require("workload")
local W, H, S = workload.W, workload.H, workload.S

local function spriteImage()
  local image = CreateImage(S, S, 1, 0)
  local pixels = LockImage(image)
  for y = 0, S - 1 do
    for x = 0, S - 1 do
      local a, r, g, b = workload.spritePixel(x, y)
      pixels:WritePixel(x, y, a * 0x1000000 + r * 0x10000 + g * 0x100 + b)
    end
  end
  UnlockImage(image)
  return image
end

-- The back buffer as raw RGBA, top row first.
local function writeShot(path)
  local grab = GrabPixmap(0, 0, W, H)
  local out = assert(WriteFile(path))
  local row = {}
  for y = 0, H - 1 do
    for x = 0, W - 1 do
      local argb = grab:ReadPixel(x, y)
      row[x + 1] = string.char(math.floor(argb / 0x10000) % 256, math.floor(argb / 0x100) % 256,
                               argb % 256, math.floor(argb / 0x1000000) % 256)
    end
    out:WriteString(table.concat(row))
  end
  out:Close()
end

-- CPU seconds as the kernel counts them: this thread's, and the whole
-- process' (every thread's, the renderer's too).
local function schedSeconds(path)
  local file = ReadFile(path)
  local ns = file and tonumber(file:ReadLine():match("^%d+")) or 0
  if file then file:Close() end
  return ns / 1e9
end
local function threadCpu() return schedSeconds("/proc/thread-self/schedstat") end
local function processCpu()
  local total = 0
  for _, task in ipairs(ReadDir("/proc/self/task") or {}) do
    if task:match("^%d+$") then total = total + schedSeconds("/proc/self/task/" .. task .. "/schedstat") end
  end
  return total
end

local o = workload.options(arg)
local sprite = spriteImage()
local sprites = workload.makeSprites(o.count)
local label = tostring(o.count)
SetClsColor(32, 48, 64)
SetBlend(BlendAlpha)
local frames, t0, c0, p0 = 0
while true do
  PollSystem()
  Cls()
  for i = 1, #sprites do
    local s = sprites[i]
    SetColor(s.r, s.g, s.b)
    DrawImage(sprite, s.x, s.y)
  end
  SetColor(255, 255, 255)
  DrawText(label, 8, 8)
  if frames == workload.SHOT_FRAME and o.shot then writeShot(o.shot) end
  FlipGraphics(0)
  workload.step(sprites)
  frames = frames + 1
  local t1 = MilliClock() / 1e3
  if frames == workload.WARMUP then t0, c0, p0 = t1, threadCpu(), processCpu() end
  if frames >= workload.WARMUP + 3 and t1 - t0 >= o.seconds then
    local c1, p1, n = threadCpu(), processCpu(), frames - workload.WARMUP
    print(string.format("result program=engine-lua n=%d frames=%d main_ms=%.4f process_ms=%.4f frame_ms=%.4f",
      o.count, n, (c1 - c0) * 1e3 / n, (p1 - p0) * 1e3 / n, (t1 - t0) * 1e3 / n))
    return
  end
end

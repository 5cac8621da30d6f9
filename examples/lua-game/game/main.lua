-- A ball of four colours, moved by the arrow keys or pad 0 (its left stick
-- or d-pad); Space or the pad's A button plays a blip and turns the ball to
-- its next colour; Escape ends the game. The ball's colours are cells of
-- one PNG strip, the text is in DejaVu Sans, the blip a WAV file.
local balls = assert(LoadAnimImage("ball.png", 32, 32, 0, 4, 0))
local font = assert(LoadImageFont("DejaVuSans.ttf", 20))
local blip = assert(LoadSound("blip.wav"))

local x, y, colour, blips = 304, 224, 0, 0
SetClsColor(16, 24, 40)
local speed = 240  -- pixels a second

local function bump()
  PlaySound(blip)
  colour = (colour + 1) % 4
  blips = blips + 1
end

function keypressed(key)
  if key == KeyEscape then EndProgram() end
  if key == KeySpace then bump() end
end

function padpressed(pad, button)
  if pad == 0 and button == PadA then bump() end
end

function update(dt)
  local dx, dy = 0, 0
  if IsKeyDown(KeyLeft) or IsPadButtonDown(0, PadLeft) then dx = dx - 1 end
  if IsKeyDown(KeyRight) or IsPadButtonDown(0, PadRight) then dx = dx + 1 end
  if IsKeyDown(KeyUp) or IsPadButtonDown(0, PadUp) then dy = dy - 1 end
  if IsKeyDown(KeyDown) or IsPadButtonDown(0, PadDown) then dy = dy + 1 end
  -- The stick, past a small dead zone.
  local sx, sy = GetPadAxis(0, PadLeftX), GetPadAxis(0, PadLeftY)
  if math.abs(sx) > 0.2 then dx = dx + sx end
  if math.abs(sy) > 0.2 then dy = dy + sy end
  x = math.max(0, math.min(GraphicsWidth() - 32, x + dx * speed * dt))
  y = math.max(40, math.min(GraphicsHeight() - 32, y + dy * speed * dt))
end

function draw()
  SetBlend(BlendAlpha)
  SetColor(255, 255, 255)
  DrawImage(balls, math.floor(x), math.floor(y), colour)
  SetImageFont(font)
  DrawText("Arrows or the pad move the ball; Space or A: " .. blips, 10, 8)
  SetImageFont(nil)
end

-- The sprite benchmark in LOVE: an 800x600 window without vsync, no sound.
function love.conf(t)
  t.identity = "bunnymark"
  t.window.title = "bunnymark-love"
  t.window.width = 800
  t.window.height = 600
  t.window.vsync = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.joystick = false
  t.modules.physics = false
end

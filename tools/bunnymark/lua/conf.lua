-- The sprite benchmark on climber-lua: an 800x600 display.
title = "bunnymark-lua"
width, height = 800, 600

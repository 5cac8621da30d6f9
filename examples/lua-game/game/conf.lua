-- The display the player opens for the game.
title = "Lua game"
width, height = 640, 480
hertz = 60

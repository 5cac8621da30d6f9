// sound's main function, run by the program (main.cpp) and by its check.
#pragma once

void SoundMain();

// The engine in one header, installed as <climber/engine.h>: the program's
// entry (RunProgram), the display and its frame pacing, events, hook chains
// and polled input with the names of the keys, gamepads, the desktop's boxes
// and choosers, the frame timer and the clock, drawing with its state,
// pixmaps, images and fonts, sounds and their channels, byte streams and the
// file system, and the numeric helpers, random numbers and UTF-8/UTF-16 text.
// Everything is in namespace engine. docs/engine.md is the manual.
//
//   #include <climber/engine.h>
//
//   void Main() {
//     engine::OpenGraphics(640, 480, 0, 60, 0);
//     while (!engine::KeyHitCount(engine::KeyEscape)) {
//       engine::Cls();
//       engine::DrawText(u"Hello", 10, 10);
//       engine::FlipGraphics(-1);  // paced at 60 frames a second
//     }
//   }
//
//   int main(int argc, char** argv) { return engine::RunProgram(argc, argv, Main); }
#pragma once

#include "app/program.h"
#include "audio/channel.h"
#include "audio/sound.h"
#include "audio/sound_output.h"
#include "base/error.h"
#include "base/exit_handlers.h"
#include "base/key_codes.h"
#include "base/list.h"
#include "base/math.h"
#include "base/object.h"
#include "base/random.h"
#include "base/unicode.h"
#include "display/app_values.h"
#include "display/clock.h"
#include "display/events.h"
#include "display/full_screen_view.h"
#include "display/gamepads.h"
#include "display/graphics.h"
#include "display/hooks.h"
#include "display/polled_input.h"
#include "display/system.h"
#include "display/timer.h"
#include "display/window_messages.h"
#include "draw/draw_layer.h"
#include "draw/flat2d.h"
#include "draw/font.h"
#include "draw/image.h"
#include "draw/pixmap.h"
#include "draw/pixmap_loader.h"
#include "font_files/font_file_loader.h"
#include "font_files/font_loading.h"
#include "image_files/image_file_loader.h"
#include "image_files/image_limits.h"
#include "image_files/image_loading.h"
#include "io/bank.h"
#include "io/file_stream.h"
#include "io/files.h"
#include "io/io_error.h"
#include "io/stream.h"
#include "sound_files/sound_file_loader.h"
#include "sound_files/sound_loading.h"

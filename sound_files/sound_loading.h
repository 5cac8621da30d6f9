// Sounds from a stream, a bank or a sound file. The loaders that game code
// adds (audio/sound.h) are asked first, newest first, then the engine's
// sound file loader (WAV, Ogg Vorbis: sound_file_loader.h). That loader,
// libsndfile and libvorbis join a program with these calls: a program that
// only ever makes its sounds carries none of them.
#pragma once

#include <string>

#include "audio/sound.h"
#include "base/object.h"

namespace engine {

// A sound of a source: a stream gives the sound from its position, a bank
// the sound it holds, a path the sound file there. Null when there is none,
// and LastIOError() says why in one line, such as
// "cannot load 'jump.wav' (WAV: the file ends early)".
SoundRef LoadSound(const ObjectRef& source, int flags);
SoundRef LoadSound(const char* path, int flags);
SoundRef LoadSound(const std::string& path, int flags);

}  // namespace engine

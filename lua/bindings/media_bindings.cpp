// Pictures, fonts and sounds from files, streams and banks; fonts in use;
// sounds and their channels; the frame timer.
#include <algorithm>
#include <memory>
#include <string>

#include "audio/channel.h"
#include "audio/sound.h"
#include "audio/sound_output.h"
#include "display/events.h"
#include "display/timer.h"
#include "draw/font.h"
#include "font_files/font_loading.h"
#include "image_files/image_loading.h"
#include "io/io_error.h"
#include "lua/bindings/engine_bindings.h"
#include "lua/bridge.h"
#include "sound_files/sound_loading.h"

namespace engine {

namespace {

using lua_binding::TLuaSource;

// A source holding an object (a stream, bank or pixmap) is loaded from that object; otherwise it
// is loaded from its path. All five loaders below branch the same way, so one Lua parameter
// accepts every kind of source.
PixmapRef PixmapOf(const TLuaSource& s) {
  return s.object ? LoadPixmap(s.object) : LoadPixmap(s.path);
}
// The flags pass straight through; the registered default is -1, which stands for the default
// image flags.
ImageRef ImageOf(const TLuaSource& s, int flags) {
  return s.object ? LoadImage(s.object, flags) : LoadImage(s.path, flags);
}
// The cell size, first cell and cell count are forwarded unchanged to whichever overload matches
// the source.
ImageRef AnimImageOf(const TLuaSource& s, int cellWidth, int cellHeight, int first, int count,
                     int flags) {
  return s.object ? LoadAnimImage(s.object, cellWidth, cellHeight, first, count, flags)
                  : LoadAnimImage(s.path, cellWidth, cellHeight, first, count, flags);
}
// The style is forwarded unchanged; the registered description names 16 as smooth scaling.
ImageFontRef FontOf(const TLuaSource& s, int size, int style) {
  return s.object ? LoadImageFont(s.object, size, style) : LoadImageFont(s.path, size, style);
}
SoundRef SoundOf(const TLuaSource& s, int flags) {
  return s.object ? LoadSound(s.object, flags) : LoadSound(s.path, flags);
}
// Both font accessors read through the reference handed over by the binding layer.
int FontHeight(const ImageFontRef& font) { return font->Height(); }
int FontStyle(const ImageFontRef& font) { return font->Style(); }

// Lua's StartTimer takes only hertz, so the wrapper supplies nullptr as StartTimer's second
// argument.
std::shared_ptr<TTimer> StartFrameTimer(float hertz) { return StartTimer(hertz, nullptr); }
int64_t SoundFrames(const SoundRef& sound) { return sound->Frames(); }
int SoundRate(const SoundRef& sound) { return sound->rate; }
int SoundChannels(const SoundRef& sound) { return sound->channels; }
// Millis is asked of the sound itself, not worked out here from Frames and Rate.
int64_t SoundMillis(const SoundRef& sound) { return sound->Millis(); }
// Samples by their place, frame after frame (a frame's left, then right);
// 0 outside the sound, and nothing written there.
int SoundSample(const SoundRef& sound, int64_t index) {
  // The index counts interleaved samples, not frames. In a stereo sound, frame f's left sample is
  // at 2f and its right at 2f+1, so index 5 is frame 2's right. Comparing as int64_t avoids a
  // signed/unsigned mix with the vector size. Any index that is negative or at least the size
  // gives 0.
  return index >= 0 && index < static_cast<int64_t>(sound->samples.size())
             ? sound->samples[static_cast<size_t>(index)]
             : 0;
}
void SetSoundSample(const SoundRef& sound, int64_t index, int value) {
  // An out-of-range index, negative or past the end, is ignored without error, matching the 0 that
  // SoundSample gives there.
  if (index < 0 || index >= static_cast<int64_t>(sound->samples.size())) return;
  // The value is clamped before narrowing, so it cannot wrap: 40000 is stored as 32767 and -40000
  // as -32768.
  sound->samples[static_cast<size_t>(index)] =
      static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

// Registers the media entries: picture loaders, the font, sound, channel and timer types, and
// their functions and methods. Every file-reading entry is registered with &LastIOError as its
// last argument.
void RegisterMediaBindings(TTypeRegistry& registry) {
  AddFunction<&PixmapOf>(
      registry, "LoadPixmap", "source",
      "The picture of a file's path, a stream (from its position), a bank or a pixmap.",
      &LastIOError);
  AddFunction<&ImageOf>(registry, "LoadImage", "source, flags=-1",
                        "An image of what LoadPixmap gives (flags -1: the default flags).",
                        &LastIOError);
  // Each cell becomes one frame of the image. Cells are taken row by row from the cell numbered
  // first, count of them in all.
  AddFunction<&AnimImageOf>(
      registry, "LoadAnimImage", "source, cellWidth, cellHeight, first, count, flags=-1",
      "An image with a frame for each cell, row by row from cell first, of what LoadPixmap "
      "gives.",
      &LastIOError);

  // Fonts derive from the object type, so they carry release and inherit through TypeInfo. Height
  // and Style are attached to this type as methods rather than as free functions.
  TLuaType& font = AddType<TImageFont, TObject>(
      registry, "font", "TImageFont",
      "A font made ready to draw, from a font file or the built-in one.");
  AddMethod<&FontHeight>(registry, font, "Height", "", "The height of a line in pixels.");
  AddMethod<&FontStyle>(registry, font, "Style", "", "The style it was loaded with.");
  AddFunction<&FontOf>(
      registry, "LoadImageFont", "source, size, style=0",
      "A font of a font file's path, a stream or a bank, size pixels to the em (style 16: "
      "smooth when scaled).",
      &LastIOError);
  // The parameter is marked optional; per its description, nil selects the built-in font.
  AddProcedure<&SetImageFont>(registry, "SetImageFont", "font?",
                              "Makes a font current (nil: the built-in one).");
  AddFunction<&GetImageFont>(registry, "GetImageFont", "", "The current font.");

  TLuaType& sound =
      AddType<TSound, TObject>(registry, "sound", "TSound", "Samples in memory, to play.");
  AddMethod<&SoundFrames>(registry, sound, "Frames", "",
                          "Its length in frames (a sample per channel each).");
  AddMethod<&SoundRate>(registry, sound, "Rate", "", "Its frames a second.");
  AddMethod<&SoundChannels>(registry, sound, "Channels", "", "Its channels: 1 mono, 2 stereo.");
  AddMethod<&SoundMillis>(registry, sound, "Millis", "", "Its length in milliseconds.");
  // Sample and SetSample give Lua direct access to the sound's sample vector, using the
  // interleaved indexing of SoundSample.
  AddMethod<&SoundSample>(
      registry, sound, "Sample", "index",
      "A 16-bit sample by its place, frame after frame (a frame's left, then right); 0 outside.");
  AddMethod<&SetSoundSample>(registry, sound, "SetSample", "index, value",
                             "Sets a sample (held to -32768..32767); nothing outside the sound.");
  // CreateSound makes a silent buffer that is filled through SetSample. Channels are 1 or 2, so a
  // stereo sound's SetSample indices run to twice its frames.
  AddFunction<&CreateSound>(registry, "CreateSound", "frames, channels, rate, flags=0",
                            "A silent sound to fill in with SetSample (channels 1 or 2).");
  AddFunction<&SoundOf>(
      registry, "LoadSound", "source, flags=0",
      "A sound of a WAV or Ogg Vorbis file's path, a stream or a bank (flags: SoundFlagLoop).",
      &LastIOError);
  registry.AddConstant(
      {"SoundFlagLoop", SoundFlagLoop, "A sound flag: plays from the start again at its end."});
  // The channel type is registered for its name and parent. The returned reference is not used
  // further, and (void) keeps the unused-variable warning quiet.
  TLuaType& channel =
      AddType<TChannel, TObject>(registry, "channel", "TChannel", "A sound playing.");
  (void)channel;
  // PlaySound and CueSound each start a new channel. CueSound's channel stays paused until
  // ResumeChannel is called.
  AddFunction<&PlaySound>(registry, "PlaySound", "sound",
                          "Plays a sound from its start on a new channel.");
  AddFunction<&CueSound>(registry, "CueSound", "sound", "The same, paused until ResumeChannel.");
  AddFunction<&StopChannel>(registry, "StopChannel", "channel", "Stops a channel for good.");
  AddFunction<&PauseChannel>(registry, "PauseChannel", "channel", "Pauses a channel.");
  AddFunction<&ResumeChannel>(registry, "ResumeChannel", "channel",
                              "Goes on with a paused or cued channel.");
  AddFunction<&SetChannelVolume>(registry, "SetChannelVolume", "channel, volume",
                                 "0 silent to 1 as recorded.");
  AddFunction<&SetChannelPan>(registry, "SetChannelPan", "channel, pan",
                              "-1 left only to 1 right only.");
  // The rate is a factor of the sound's own rate, so 2 plays twice as fast and an octave higher,
  // within 0.01 to 100.
  AddFunction<&SetChannelRate>(registry, "SetChannelRate", "channel, rate",
                               "Speed and pitch as a factor of the sound's own, 0.01 to 100.");
  AddFunction<&ChannelPlaying>(registry, "ChannelPlaying", "channel",
                               "Whether the channel's sound is still playing (paused or not).");
  AddFunction<&ChannelPaused>(registry, "ChannelPaused", "channel",
                              "Whether the channel is paused.");
  AddFunction<&SoundAvailable>(registry, "SoundAvailable", "", "Whether sound can be heard.");
  AddFunction<&SoundUnavailableReason>(registry, "SoundUnavailableReason", "",
                                       "Why sound cannot be heard.");
  // The master volume applies to every channel, on top of each channel's own volume.
  AddFunction<&SetMasterVolume>(registry, "SetMasterVolume", "volume",
                                "The volume of every channel, 0 to 1.");
  AddFunction<&MasterVolume>(registry, "MasterVolume", "", "The volume of every channel.");

  // The timer type is registered like channel: only for its name and parent, with the reference
  // unused.
  TLuaType& timer =
      AddType<TTimer, TObject>(registry, "timer", "TTimer", "A timer ticking at a rate.");
  (void)timer;
  // The Lua name StartTimer maps to the StartFrameTimer wrapper, not to the two-argument C++
  // StartTimer.
  AddFunction<&StartFrameTimer>(registry, "StartTimer", "hertz",
                                "A timer ticking hertz times a second.");
  // AwaitTimer gives the number of ticks since the previous wait, so a value above 1 means frames
  // were missed.
  AddWaitingFunction<&AwaitTimer>(
      registry, "AwaitTimer", "timer",
      "Waits for the timer's next tick; gives the ticks since the last wait.");
  AddFunction<&TimerTickCount>(registry, "TimerTickCount", "timer", "The ticks so far.");
  AddProcedure<&HaltTimer>(registry, "HaltTimer", "timer", "Stops a timer.");
}

}  // namespace engine

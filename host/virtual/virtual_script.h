// The script a virtual host plays: the input of a run, written down.
//
// Text, one event a line; '#' starts a comment; blank lines are fine:
//   <ms> down <key>          a key goes down (down again: an auto-repeat)
//   <ms> up <key>            a key goes up
//   <ms> press <key>         down, then up, at that time
//   <ms> move <x> <y>        the pointer moves to (x, y) in the window
//   <ms> mousedown <button>  a mouse button goes down where the pointer is
//   <ms> mouseup <button>    a mouse button goes up
//   <ms> click <button>      down, then up, at that time
//   <ms> wheel <notches>     the wheel turns (positive: away from the user)
//   <ms> close               the user asks to close the window
//   <ms> suspend             the window loses the focus to another program
//   <ms> resume              the window gets the focus back
//   <ms> restore             the window's OpenGL context comes back from a
//                            loss (as a browser's does): the program makes
//                            its textures and the drivers their objects anew
//   <ms> answer <text>       the answer to the next message box or chooser
//                            the program shows from <ms> on
//   <ms> pad <n> connect     pad n (0..3) is plugged in
//   <ms> pad <n> disconnect  ... or pulled out
//   <ms> pad <n> down <button>, up <button>, press <button>
//                            a button of pad n, as a key's
//   <ms> pad <n> axis <axis> <position>
//                            a stick or trigger of pad n moves to <position>
//                            (-1..1, a decimal; triggers 0..1)
// <ms> is the virtual clock value at which the event happens (the same scale
// as the start clock; an int, never less than the line before). <key> is a
// key code 1..255 or a key's name as KeyName gives it, in any case ("Right",
// "escape", "R", "LeftShift"; base/key_codes.h); LeftShift..RightAlt
// (160..165) arrive as the real keyboard sends them (16/17/18 with the scan
// code and extended flag that tell the side), 16/17/18 as the left ones.
// <button> is 1, 2, 3 or left, right, middle; a pad's button is its name
// (a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder,
// rightshoulder, up, down, left, right, in any case) or number 0..14, an
// axis leftx, lefty, rightx, righty, lefttrigger, righttrigger or 0..5. A
// line that breaks these rules makes the whole script refused before
// anything runs. How the host delivers the events: host/virtual/virtual_host.h.
#pragma once

#include <string>
#include <vector>

namespace engine::host {

struct VirtualEvent {
  enum class Kind {
    Down,
    Up,
    MouseMove,
    MouseDown,
    MouseUp,
    MouseWheel,
    Close,
    Suspend,
    Resume,
    Restore,
    Answer,
    PadConnect,
    PadDisconnect,
    PadDown,
    PadUp,
    PadAxis,
  };
  int time = 0;  // virtual clock value
  Kind kind = Kind::Down;
  int code = 0;      // Down/Up: key code 1..255; MouseDown/Up: button 1..3; MouseWheel: notches;
                     // PadDown/PadUp: a pad's button; PadAxis: its axis
  int pad = 0;       // Pad...: the pad 0..3
  int value = 0;     // PadAxis: -32768..32767
  int x = 0, y = 0;  // MouseMove: where the pointer goes
  std::string text;  // Answer: the answer
  int line = 0;      // where it came from in the script text
};

// Events in delivery order (a press or a click is a down and an up at the
// same time).
using VirtualScript = std::vector<VirtualEvent>;

// Parses a script. Throws RuntimeError("line N: <reason>") at the first
// malformed line (N counted from 1).
VirtualScript ParseVirtualScript(const std::string& text);

// Reads and parses a script file. Throws RuntimeError("<path>: <reason>")
// when the file cannot be read, "<path>: line N: <reason>" when it is
// malformed.
VirtualScript LoadVirtualScript(const std::string& path);

}  // namespace engine::host

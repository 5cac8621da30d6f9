// Keys, the mouse and gamepads, polled; the window's state; the desktop's
// boxes and choosers.
#include <string>

#include "base/key_codes.h"
#include "display/app_values.h"
#include "display/full_screen_view.h"
#include "display/gamepads.h"
#include "display/polled_input.h"
#include "display/system.h"
#include "display/window_messages.h"
#include "lua/bindings/engine_bindings.h"
#include "lua/bridge.h"

namespace engine {

namespace {

using lua_binding::Boolean;

// A typed character (a UTF-16 unit, as the key tables keep them) as UTF-8
// text; "" for none. The units of a pair arrive one a call: the low one is
// taken at once, so that a pair is one character.
std::string TypedText(int unit) {
  // Codes of zero or below mean nothing was typed, so they give "" before any conversion is tried.
  if (unit <= 0) return "";
  std::u16string units(1, static_cast<char16_t>(unit));
  // A unit from 0xD800 up to 0xDBFF is the first half of a pair, so the next unit is fetched at
  // once with NextTypedChar and both go into one conversion. For example, U+1F600 arrives as
  // 0xD83D and then 0xDE00; the 0xDE00 is appended here, and the result is one four-byte UTF-8
  // character rather than two broken ones. Any other unit is converted alone.
  if (unit >= 0xD800 && unit < 0xDC00) units += static_cast<char16_t>(NextTypedChar());
  // Turns the one or two UTF-16 units gathered above into UTF-8 text.
  return Utf8OfUtf16(units);
}
// Takes the first unit without waiting; all decoding is left to TypedText.
std::string NextTypedText() { return TypedText(NextTypedChar()); }
// Same decoding as NextTypedText, but the first unit comes from WaitTypedChar. A second unit, when
// needed, is still taken with NextTypedChar inside TypedText.
std::string WaitTypedText() { return TypedText(WaitTypedChar()); }
// Confirm's integer answer is reduced to a boolean: any nonzero value counts as yes.
bool ConfirmBox(const std::string& text, int serious) { return Confirm(text, serious) != 0; }
// Proceed's integer is passed through unchanged; the registered description gives 1, 0 and -1 for
// yes, no and cancel.
int ProceedBox(const std::string& text, int serious) { return Proceed(text, serious); }
void NotifyBox(const std::string& text, int serious) { Notify(text, serious); }
std::string ChooseFile(const std::string& title, const std::string& filter, bool save,
                       const std::string& path) {
  // The Lua boolean is narrowed to the 1 or 0 that RequestFile takes as its save flag.
  return RequestFile(title, filter, save ? 1 : 0, path);
}
std::string ChooseDir(const std::string& title, const std::string& path) {
  return RequestDir(title, path);
}
std::string Title() { return AppTitle(); }
std::string ProgramDir() { return AppDir(); }
std::string StartDir() { return LaunchDir(); }

std::vector<std::string> ProgramArgs() { return AppArgs(); }
void SetTitle(const std::string& title) { SetAppTitle(title); }
// KeyName's result is copied into an owned std::string, so the value handed to Lua does not depend
// on where KeyName keeps its text.
std::string KeyNameOf(int code) { return std::string(KeyName(code)); }
int KeyOfName(std::string_view name) { return KeyCodeNamed(name); }

}  // namespace

// Registers the input, window and desktop entries. Each AddFunction call pairs a C++ function with
// its Lua name, a parameter list and a description. The AddWaitingFunction calls do the same for
// WaitTypedText, WaitKeyHit, WaitMouseHit and WaitSystem. Predicates are passed through
// lua_binding::Boolean's Call rather than directly.
void RegisterInputBindings(TTypeRegistry& registry) {
  AddFunction<&KeyHitCount>(registry, "KeyHitCount", "key",
                            "How many times the key was pressed since the last ask.");
  // IsKeyDown is wrapped by Boolean like every other yes/no query here, while KeyHitCount above is
  // registered bare because it gives a count.
  AddFunction<&Boolean<&IsKeyDown>::Call>(registry, "IsKeyDown", "key", "Whether the key is held.");
  AddFunction<&NextTypedText>(
      registry, "NextTypedText", "",
      "The next character typed, as UTF-8 text; \"\" when none is waiting.");
  AddWaitingFunction<&WaitTypedText>(
      registry, "WaitTypedText", "",
      "Waits for a character to be typed and gives it as UTF-8 text.");
  // The three bits add up, so Shift with Alt held reads 1 + 4 = 5.
  AddFunction<&ModifierState>(registry, "ModifierState", "",
                              "The modifier keys held: 1 Shift, 2 Control, 4 Alt, added.");
  AddFunction<&FlushKeyState>(registry, "FlushKeyState", "",
                              "Forgets the keys held, hit and typed.");
  AddWaitingFunction<&WaitKeyHit>(registry, "WaitKeyHit", "",
                                  "Waits for a key press and gives its key.");
  AddFunction<&Boolean<&AppTerminateRequested>::Call>(
      registry, "AppTerminateRequested", "", "Whether the player asked the window to close.");
  AddFunction<&Boolean<&IsAppSuspended>::Call>(registry, "IsAppSuspended", "",
                                               "Whether the window has lost the focus.");
  AddFunction<&KeyNameOf>(registry, "KeyName", "key",
                          "A key's name (\"Escape\", \"R\"); \"\" for none.");
  AddFunction<&KeyOfName>(registry, "KeyCodeNamed", "name",
                          "The key of a name as KeyName gives it, in any case; 0 for none.");
  // Generates one constant per named key code from 1 to 255. A name such as "Escape" becomes
  // KeyEscape, with the code as a number. Codes whose KeyName is empty get no constant, and code 0
  // is never tried.
  for (int code = 1; code < 256; ++code) {
    const std::string_view name = KeyName(code);
    if (!name.empty())
      registry.AddConstant({"Key" + std::string(name), static_cast<double>(code), "A key."});
  }

  // Mouse buttons are numbered from 1 (1 left, 2 right, 3 middle), unlike pads, which are numbered
  // from 0.
  AddFunction<&MouseHitCount>(
      registry, "MouseHitCount", "button",
      "How many times a mouse button (1 left, 2 right, 3 middle) was pressed since the last ask.");
  AddFunction<&Boolean<&IsMouseDown>::Call>(registry, "IsMouseDown", "button",
                                            "Whether a mouse button is held.");
  AddFunction<&MouseX>(registry, "MouseX", "", "The pointer's x in the display's pixels.");
  AddFunction<&MouseY>(registry, "MouseY", "", "The pointer's y in the display's pixels.");
  AddFunction<&MouseWheel>(registry, "MouseWheel", "", "The wheel's position.");
  AddFunction<&MouseXSpeed>(registry, "MouseXSpeed", "",
                            "The pointer's x movement since the last ask.");
  AddFunction<&MouseYSpeed>(registry, "MouseYSpeed", "",
                            "The pointer's y movement since the last ask.");
  AddFunction<&MouseWheelSpeed>(registry, "MouseWheelSpeed", "",
                                "The wheel's movement since the last ask.");
  AddFunction<&FlushMouseState>(registry, "FlushMouseState", "",
                                "Forgets the buttons held and hit.");
  AddWaitingFunction<&WaitMouseHit>(registry, "WaitMouseHit", "",
                                    "Waits for a mouse button press and gives its button.");
  AddFunction<&HideMouse>(registry, "HideMouse", "", "Hides the pointer over the window.");
  AddFunction<&ShowMouse>(registry, "ShowMouse", "", "Shows the pointer again.");

  // Every pad function below takes the pad's number, 0 to 3, as its first argument.
  AddFunction<&Boolean<&IsPadConnected>::Call>(registry, "IsPadConnected", "pad",
                                               "Whether a pad (0-3) is there.");
  AddFunction<&PadButtonHitCount>(registry, "PadButtonHitCount", "pad, button",
                                  "How many times a pad's button was pressed since the last ask.");
  AddFunction<&Boolean<&IsPadButtonDown>::Call>(registry, "IsPadButtonDown", "pad, button",
                                                "Whether a pad's button is held.");
  AddFunction<&GetPadAxis>(registry, "GetPadAxis", "pad, axis",
                           "A stick's axis, -1 to 1, or a trigger, 0 to 1 (no dead zone).");
  AddFunction<&PadHat>(registry, "PadHat", "pad",
                       "The d-pad's directions held, as PadHatUp and the others added.");
  AddFunction<&FlushPadState>(registry, "FlushPadState", "", "Forgets the pads' buttons and axes.");
  // The brace list is deduced from its first entry, std::pair{"PadA", PadA}, and the rest convert
  // to that pair type. Each Lua name therefore sits next to the C++ value it stands for, and
  // adding a button means adding one line here.
  for (const auto& [name, value] : {std::pair{"PadA", PadA},
                                    {"PadB", PadB},
                                    {"PadX", PadX},
                                    {"PadY", PadY},
                                    {"PadBack", PadBack},
                                    {"PadGuide", PadGuide},
                                    {"PadStart", PadStart},
                                    {"PadLeftStick", PadLeftStick},
                                    {"PadRightStick", PadRightStick},
                                    {"PadLeftShoulder", PadLeftShoulder},
                                    {"PadRightShoulder", PadRightShoulder},
                                    {"PadUp", PadUp},
                                    {"PadDown", PadDown},
                                    {"PadLeft", PadLeft},
                                    {"PadRight", PadRight}}) {
    registry.AddConstant({name, static_cast<double>(value), "A pad's button."});
  }
  // The axis constants are the second argument of GetPadAxis. Sticks read -1 to 1 and triggers 0
  // to 1, with no dead zone applied.
  for (const auto& [name, value] : {std::pair{"PadLeftX", PadLeftX},
                                    {"PadLeftY", PadLeftY},
                                    {"PadRightX", PadRightX},
                                    {"PadRightY", PadRightY},
                                    {"PadLeftTrigger", PadLeftTrigger},
                                    {"PadRightTrigger", PadRightTrigger}}) {
    registry.AddConstant({name, static_cast<double>(value), "A pad's axis."});
  }
  // These directions are the parts that PadHat adds together. For example, up and right held
  // together read as PadHatUp + PadHatRight.
  for (const auto& [name, value] : {std::pair{"PadHatUp", PadHatUp},
                                    {"PadHatRight", PadHatRight},
                                    {"PadHatDown", PadHatDown},
                                    {"PadHatLeft", PadHatLeft}}) {
    registry.AddConstant(
        {name, static_cast<double>(value), "A direction of the d-pad, as PadHat adds them."});
  }

  // PollSystem handles only the messages already waiting, while WaitSystem is registered as
  // waiting because it blocks until a message arrives.
  AddFunction<&PollSystem>(registry, "PollSystem", "",
                           "Handles the window system's messages waiting.");
  AddWaitingFunction<&WaitSystem>(registry, "WaitSystem", "",
                                  "Waits for a message of the window system and handles it.");
  AddFunction<&Title>(registry, "AppTitle", "", "The program's title, the window's.");
  AddFunction<&SetTitle>(registry, "SetAppTitle", "title",
                         "Sets the program's title, the window's.");
  AddFunction<&ProgramDir>(registry, "AppDir", "", "The program's folder.");
  AddFunction<&StartDir>(registry, "LaunchDir", "",
                         "The working directory the program was started in.");
  AddFunction<&ProgramArgs>(registry, "AppArgs", "",
                            "The program's command line, its own name first.");
  // SetFullScreenView is registered with AddProcedure, unlike its query FullScreenView below,
  // which is a Boolean-wrapped function.
  AddProcedure<&SetFullScreenView>(
      registry, "SetFullScreenView", "on",
      "Shows the window's picture full screen (1) or in the window (0).");
  AddFunction<&Boolean<&FullScreenView>::Call>(registry, "FullScreenView", "",
                                               "Whether the full-screen view is on.");
  // Per its description, 1 lets the player switch views with F11 and Alt+Enter.
  AddFunction<&SetFullScreenKeys>(
      registry, "SetFullScreenKeys", "on",
      "Lets the player toggle the full-screen view with F11 and Alt+Enter (1).");

  // The message boxes take serious as their second argument, defaulting to 0 in the parameter
  // list.
  AddFunction<&NotifyBox>(registry, "Notify", "text, serious=0",
                          "Shows a message box and waits for OK.");
  AddFunction<&ConfirmBox>(registry, "Confirm", "text, serious=0",
                           "Asks yes or no in a message box.");
  AddFunction<&ProceedBox>(registry, "Proceed", "text, serious=0",
                           "Asks yes, no or cancel in a message box: 1, 0 or -1.");
  // In the parameter string, filter and path are listed with empty defaults and save with false.
  // The chosen path comes back as a string, and "" means the player cancelled.
  AddFunction<&ChooseFile>(registry, "RequestFile", "title, filter=, save=false, path=",
                           "The desktop's file chooser: the file chosen, \"\" when cancelled.");
  AddFunction<&ChooseDir>(registry, "RequestDir",
                          "title, path=", "The desktop's folder chooser, as RequestFile.");
  AddFunction<&Boolean<&OpenURL>::Call>(
      registry, "OpenURL", "url",
      "Opens a web address with the desktop's handler; whether it started.");
}

}  // namespace engine

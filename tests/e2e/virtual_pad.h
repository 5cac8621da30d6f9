// One of SDL's virtual game controllers (every button and axis of the
// standard layout), plugged in and opened for a probe.
#pragma once

#include <SDL.h>

#include <string>

#include "base/error.h"

struct VirtualPad {
  int device = -1;  // for SDL_JoystickDetachVirtual
  SDL_Joystick* stick = nullptr;
};

inline VirtualPad PlugInVirtualPad(const char* name) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
  desc.button_mask = (1u << desc.nbuttons) - 1;
  desc.axis_mask = (1u << desc.naxes) - 1;
  desc.name = name;
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  if (device < 0) throw engine::RuntimeError(std::string("no virtual pad: ") + SDL_GetError());
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  if (!stick) throw engine::RuntimeError(std::string("cannot open it: ") + SDL_GetError());
  return {device, stick};
}

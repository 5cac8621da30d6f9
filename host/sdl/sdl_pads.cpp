// SDL's game controllers as pad messages.
#include "host/sdl/sdl_pads.h"

namespace engine::host {

void SdlPads::Start() {
  if (!started_) started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlPads::~SdlPads() {
  for (Pad& pad : pads_) {
    if (pad.controller) SDL_GameControllerClose(pad.controller);
  }
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

int SdlPads::SlotOf(SDL_JoystickID instance) const {
  for (int slot = 0; slot < kMaxPads; ++slot) {
    if (pads_[slot].controller && pads_[slot].instance == instance) return slot;
  }
  return -1;
}

bool SdlPads::Handle(const SDL_Event& event, const std::function<void(const Message&)>& send) {
  Message m;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // `which` is a device index here; the first free slot takes the pad.
      int slot = 0;
      while (slot < kMaxPads && pads_[slot].controller) ++slot;
      if (slot == kMaxPads) return true;  // a fifth pad waits for a free slot
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (!controller) return true;
      const SDL_JoystickID instance =
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      if (SlotOf(instance) >= 0) {  // already ours (SDL reports pads it finds at start-up too)
        SDL_GameControllerClose(controller);
        return true;
      }
      pads_[slot] = {controller, instance};
      m.kind = MessageKind::PadConnect;
      m.pad = slot;
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int slot = SlotOf(event.cdevice.which);  // an instance id here
      if (slot < 0) return true;
      SDL_GameControllerClose(pads_[slot].controller);
      pads_[slot] = Pad{};
      m.kind = MessageKind::PadDisconnect;
      m.pad = slot;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const int slot = SlotOf(event.cbutton.which);
      // SDL's first fifteen buttons are the standard layout, in our order.
      if (slot < 0 || event.cbutton.button >= kPadButtons) return true;
      m.kind = event.type == SDL_CONTROLLERBUTTONDOWN ? MessageKind::PadButtonDown
                                                      : MessageKind::PadButtonUp;
      m.pad = slot;
      m.button = event.cbutton.button;
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const int slot = SlotOf(event.caxis.which);
      if (slot < 0 || event.caxis.axis >= kPadAxes) return true;
      m.kind = MessageKind::PadAxis;
      m.pad = slot;
      m.button = event.caxis.axis;
      m.value = event.caxis.value;
      break;
    }
    default: return false;
  }
  send(m);
  return true;
}

}  // namespace engine::host

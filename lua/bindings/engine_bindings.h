// The engine's Lua bindings, a file for each part of the manual; the
// engine's registry (TTypeRegistry::Engine) is filled by them in this order.
#pragma once

namespace engine {

class TTypeRegistry;

void RegisterEngineBindings(TTypeRegistry& registry);

void RegisterObjectBindings(TTypeRegistry& registry);   // object, release, the registry itself
void RegisterNumberBindings(TTypeRegistry& registry);   // numeric helpers, random numbers
void RegisterTimingBindings(TTypeRegistry& registry);   // the clock, waits, the display and frames
void RegisterDrawingBindings(TTypeRegistry& registry);  // the drawing state and primitives, text
void RegisterPixmapBindings(TTypeRegistry& registry);   // pixmaps and images
void RegisterInputBindings(TTypeRegistry& registry);  // keys, mouse, pads, the window, the desktop
void RegisterFileBindings(TTypeRegistry& registry);   // streams, banks, the file system
void RegisterMediaBindings(TTypeRegistry& registry);  // loading, fonts, sounds, channels, timers

}  // namespace engine

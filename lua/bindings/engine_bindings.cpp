// The order the engine's bindings register in: a type before the types and
// functions that name it.
#include "lua/bindings/engine_bindings.h"

namespace engine {

void RegisterEngineBindings(TTypeRegistry& registry) {
  RegisterObjectBindings(registry);
  RegisterNumberBindings(registry);
  RegisterTimingBindings(registry);
  RegisterPixmapBindings(registry);
  RegisterDrawingBindings(registry);
  RegisterInputBindings(registry);
  RegisterFileBindings(registry);
  RegisterMediaBindings(registry);
}

}  // namespace engine

// The root of every shared, reference-counted engine object.
//
// Objects are held through std::shared_ptr: an object lives while a variable,
// a list or another object refers to it, and its destructor is its clean-up.
// Hook chains and events carry "any object", which is an ObjectRef here; a
// receiver finds out what it got with std::dynamic_pointer_cast.
#pragma once

#include <memory>

namespace engine {

class TObject {
public:
  virtual ~TObject() = default;
};

using ObjectRef = std::shared_ptr<TObject>;

}  // namespace engine

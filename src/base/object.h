// The common root of TELVO's object types (file entries, buttons, input
// fields, form controls, lists). Its one virtual operation, in slot 0, is the
// destructor ("Done"): an object destroys what it owns when it goes.
#pragma once

namespace telvo {

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;
};

}  // namespace telvo

#pragma once
// Methods callable by name: what buttons, delayed calls and animation events call. A class
// lists its named methods once, in a table of PD_METHOD entries that it registers when it is
// created; code names one as PD_NAME(Class, Method), which does not compile when the class has
// no such method. The names stay plain strings, as the trace and the script's `click` use them.
#include <cstddef>

namespace pd {

template <class T>
struct NamedMethod {
  const char* name;
  void (T::*fn)();
};

/// Registers every method of the table on self (see Component::method).
template <class T, size_t N>
void registerMethods(T& self, const NamedMethod<T> (&table)[N]) {
  for (const NamedMethod<T>& m : table) self.method(m.name, [&self, fn = m.fn] { (self.*fn)(); });
}

}  // namespace pd

/// A table entry: Class's method Method under its own name.
#define PD_METHOD(Class, Method) ::pd::NamedMethod<Class>{#Method, &Class::Method}

/// The name of Class's method Method, as a string the compiler has checked.
#define PD_NAME(Class, Method) \
  (static_cast<void>(static_cast<void (Class::*)()>(&Class::Method)), #Method)

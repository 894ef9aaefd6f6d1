// Values crossing into Tcl as objects, never as script text.
//
// Obj owns one reference to a Tcl_Obj. Text goes in and out as UTF-8 bytes
// through the "utf-8" encoding, so a NUL or any other character survives the
// trip that Tcl's internal form would otherwise change.
#ifndef VELMORA_GUI_TCLOBJ_H_
#define VELMORA_GUI_TCLOBJ_H_

#include <tcl.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::gui {

// Tcl 9 counts lengths in Tcl_Size; 8.6 in int.
#if TCL_MAJOR_VERSION >= 9
using tcl_size = Tcl_Size;
#else
using tcl_size = int;
#endif

// A Tcl command that failed; what() is Tcl's result text.
class TclError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Obj {
 public:
  Obj() = default;
  // Takes a new reference to `obj` (which may be fresh, with no references).
  explicit Obj(Tcl_Obj* obj) : obj_(obj) {
    if (obj_ != nullptr) Tcl_IncrRefCount(obj_);
  }
  // A string object holding the UTF-8 text `utf8`.
  Obj(std::string_view utf8);  // NOLINT: words are written as plain strings
  Obj(const char* utf8) : Obj(std::string_view(utf8)) {}         // NOLINT
  Obj(const std::string& utf8) : Obj(std::string_view(utf8)) {}  // NOLINT

  Obj(const Obj& other) : Obj(other.obj_) {}
  Obj(Obj&& other) noexcept : obj_(other.obj_) { other.obj_ = nullptr; }
  Obj& operator=(Obj other) noexcept {
    std::swap(obj_, other.obj_);
    return *this;
  }
  ~Obj() {
    if (obj_ != nullptr) Tcl_DecrRefCount(obj_);
  }

  static Obj integer(long value) { return Obj(Tcl_NewWideIntObj(value)); }
  static Obj real(double value) { return Obj(Tcl_NewDoubleObj(value)); }
  // A string object for text the caller knows to be ASCII without NUL, so
  // that it is not scanned again (a million list entries, say).
  static Obj ascii(std::string_view text) {
    return Obj(Tcl_NewStringObj(text.data(), static_cast<tcl_size>(text.size())));
  }
  static Obj list(const std::vector<Obj>& items);
  // Raw bytes as a Tcl byte array (image data, say), not as text.
  static Obj bytes(const unsigned char* data, std::size_t size) {
    return Obj(Tcl_NewByteArrayObj(data, static_cast<tcl_size>(size)));
  }

  Tcl_Obj* get() const { return obj_; }
  // The value as UTF-8 bytes.
  std::string str() const;
  // The value's list elements (borrowed, valid while this Obj lives); empty
  // when the value is not a list.
  std::vector<Tcl_Obj*> elements() const;
  // The same elements, each holding its own reference.
  std::vector<Obj> items() const;
  // The value as an integer, if it is one.
  std::optional<long> as_integer() const;
  // The value as a number, if it is one.
  std::optional<double> as_double() const;

 private:
  Tcl_Obj* obj_ = nullptr;
};

// A new string object for UTF-8 text; the caller owns the only reference.
Tcl_Obj* new_utf8_obj(std::string_view utf8);
// The UTF-8 bytes of any Tcl value.
std::string utf8_of(Tcl_Obj* obj);

}  // namespace velmora::gui

#endif  // VELMORA_GUI_TCLOBJ_H_

/*
 * Converts between UTF-8 byte strings and Tcl objects, and implements Obj's list, string and
 * number accessors. Text that is ASCII without NUL passes straight through, since Tcl's internal
 * form is identical there. Anything else goes through the cached utf-8 encoding and a Tcl_DString,
 * which is freed after its text is copied. The accessors return an empty value or nullopt for a
 * null object or a failed conversion instead of raising.
 */
#include "gui/tk/tclObj.h"

namespace velmora::gui {
namespace {

// Tcl frees unused encodings; holding this one keeps every conversion cheap.
Tcl_Encoding utf8_encoding() {
  static Tcl_Encoding encoding = Tcl_GetEncoding(nullptr, "utf-8");
  return encoding;
}

bool is_ascii_without_nul(std::string_view s) {
  for (char c : s) {
    // NUL has a two-byte form inside Tcl, so text containing it must go through the encoding.
    if (c == '\0' || static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

Tcl_Obj* new_utf8_obj(std::string_view utf8) {
  if (is_ascii_without_nul(utf8)) {
    // These bytes are already Tcl's internal form and are used as is.
    return Tcl_NewStringObj(utf8.data(), static_cast<tcl_size>(utf8.size()));
  }
  Tcl_DString ds;
  // This call initialises the DString; it must be freed once its text has been copied into the
  // object.
  Tcl_ExternalToUtfDString(utf8_encoding(), utf8.data(), static_cast<tcl_size>(utf8.size()), &ds);
  Tcl_Obj* obj = Tcl_NewStringObj(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds));
  Tcl_DStringFree(&ds);
  return obj;
}

std::string utf8_of(Tcl_Obj* obj) {
  if (obj == nullptr) return "";
  tcl_size length = 0;
  const char* text = Tcl_GetStringFromObj(obj, &length);
  std::string_view internal(text, static_cast<std::size_t>(length));
  // Pure ASCII internal text is already valid UTF-8 and is copied directly.
  if (is_ascii_without_nul(internal)) return std::string(internal);
  Tcl_DString ds;
  Tcl_UtfToExternalDString(utf8_encoding(), text, length, &ds);
  std::string out(Tcl_DStringValue(&ds), static_cast<std::size_t>(Tcl_DStringLength(&ds)));
  Tcl_DStringFree(&ds);
  return out;
}

Obj::Obj(std::string_view utf8) : Obj(new_utf8_obj(utf8)) {}

Obj Obj::list(const std::vector<Obj>& items) {
  std::vector<Tcl_Obj*> objs;
  objs.reserve(items.size());
  for (const Obj& item : items) objs.push_back(item.get());
  // Tcl_NewListObj takes its own reference to each element, so the borrowed pointers need only
  // live through this call.
  return Obj(Tcl_NewListObj(static_cast<tcl_size>(objs.size()), objs.data()));
}

std::string Obj::str() const { return utf8_of(obj_); }

std::vector<Tcl_Obj*> Obj::elements() const {
  tcl_size count = 0;
  Tcl_Obj** items = nullptr;
  // A value that does not parse as a list, such as "{a", yields an empty vector, the same as an
  // empty list.
  if (obj_ == nullptr || Tcl_ListObjGetElements(nullptr, obj_, &count, &items) != TCL_OK) {
    return {};
  }
  // The pointers belong to the list's internal representation and stay borrowed.
  return std::vector<Tcl_Obj*>(items, items + count);
}

std::vector<Obj> Obj::items() const {
  std::vector<Obj> out;
  // Each Obj built from a pointer adds a reference, so these items stay valid after this Obj is
  // gone.
  for (Tcl_Obj* item : elements()) out.emplace_back(item);
  return out;
}

std::optional<long> Obj::as_integer() const {
  Tcl_WideInt value = 0;
  // Strings are parsed too: "42" gives 42, while "4.2" fails and gives nullopt.
  if (obj_ == nullptr || Tcl_GetWideIntFromObj(nullptr, obj_, &value) != TCL_OK) {
    return std::nullopt;
  }
  return static_cast<long>(value);
}

std::optional<double> Obj::as_double() const {
  double value = 0;
  // Integers are accepted as well, so "3" gives 3.0.
  if (obj_ == nullptr || Tcl_GetDoubleFromObj(nullptr, obj_, &value) != TCL_OK) {
    return std::nullopt;
  }
  return value;
}

}  // namespace velmora::gui

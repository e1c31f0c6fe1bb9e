#pragma once
// One value of the progress store: an int32, a float32 or a text (any bytes). Its own header so
// the store, its file format and its repair code can share it without including each other.

#include <cstdint>
#include <string>
#include <variant>

namespace tr {

using StoreEntry = std::variant<int32_t, float, std::string>;

}  // namespace tr

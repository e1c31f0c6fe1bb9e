#pragma once
// Value assets: one shared value with a getter and a setter, living for the whole process.

#include <string>

namespace tr::game {

template <class T>
class ValueAsset {
  public:
    explicit ValueAsset(std::string name, T v = T{}) : name(std::move(name)), value(std::move(v)) {}
    std::string name;
    T value;
    T GetValue() const { return value; }
    void SetValue(T input) { value = std::move(input); }
};

using IntValue = ValueAsset<int>;
using FloatValue = ValueAsset<float>;
using BoolValue = ValueAsset<bool>;
using StringValue = ValueAsset<std::string>;

}  // namespace tr::game

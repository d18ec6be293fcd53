// The round trips the accessors are built from, and the conversions of
// response values. Shared by the accessor sources only.
#pragma once

#include "app/protocol/modApiSystem.h"
#include "app/registers/RegisterValues.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kv::registers {

// Every command of an accessor is a complete exchange: sendNow is always true.
inline std::int32_t getRegister(ApiSystem &api, std::int32_t id, std::int32_t reg, const char *signature,
                                ParameterList &out) {
  return api.CommandGet(id, true, reg, signature, out);
}

inline std::int32_t setRegister(ApiSystem &api, std::int32_t id, std::int32_t reg, ParameterInput value,
                                SetOperator op = SetOperator::Assign) {
  return api.CommandSet(id, true, reg, op, MakeParameters({value}));
}

inline std::int32_t doRegister(ApiSystem &api, std::int32_t id, std::int32_t reg,
                               const std::vector<ParameterInput> &values, const std::string &signature,
                               ParameterList &out) {
  return api.CommandDo(id, true, reg, MakeParameters(values), signature, out);
}

// A DO whose response is checked but not used.
inline std::int32_t doRegister(ApiSystem &api, std::int32_t id, std::int32_t reg,
                               const std::vector<ParameterInput> &values, const std::string &signature) {
  ParameterList ignored;
  return doRegister(api, id, reg, values, signature, ignored);
}

// Response values. A matched signature guarantees the slots read here exist;
// the helpers still read an absent slot as 0 or empty.
inline double numberAt(const ParameterList &p, int index) {
  return index >= 0 && index < ParameterList::kMaxValues
             ? parameterNumber(p.Values[static_cast<std::size_t>(index)])
             : 0.0;
}
inline std::int32_t intAt(const ParameterList &p, int index) {
  return roundToInt32(numberAt(p, index));
}
inline bool boolAt(const ParameterList &p, int index) {
  return numberAt(p, index) != 0.0;
}
inline std::string textAt(const ParameterList &p, int index) {
  return index >= 0 && index < ParameterList::kMaxValues
             ? parameterText(p.Values[static_cast<std::size_t>(index)])
             : std::string();
}

// Booleans go to the instrument as 1 or 0.
inline std::int32_t bit(bool value) {
  return value ? 1 : 0;
}

} // namespace kv::registers

// Tables of names, as scenes, dumps and messages write them: an enum's values each with its name,
// or any rows with a `name`. Each table stands beside what it names, and writers, readers and
// messages all read it, so that a name is written once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace chainrig::sim {

template <class E>
struct EnumName {
  E value;
  const char* name;
};

// The row of that name, or null.
template <class Row, std::size_t N>
const Row* RowNamed(const Row (&rows)[N], std::string_view name) {
  for (const Row& row : rows) {
    if (name == row.name) {
      return &row;
    }
  }
  return nullptr;
}

// The names as a message offers them: "folder, comp, solid or null".
template <class Row, std::size_t N>
std::string NamesListed(const Row (&rows)[N]) {
  std::string listed;
  for (std::size_t i = 0; i < N; ++i) {
    listed += i == 0 ? "" : i + 1 < N ? ", " : " or ";
    listed += rows[i].name;
  }
  return listed;
}

// The value's name; the first row's for a value the table does not hold.
template <class E, std::size_t N>
const char* NameOf(const EnumName<E> (&names)[N], std::type_identity_t<E> value) {
  for (const EnumName<E>& row : names) {
    if (row.value == value) {
      return row.name;
    }
  }
  return names[0].name;
}

// The value of that name, or nullopt.
template <class E, std::size_t N>
std::optional<E> ValueNamed(const EnumName<E> (&names)[N], std::string_view name) {
  const EnumName<E>* row = RowNamed(names, name);
  return row != nullptr ? std::optional<E>(row->value) : std::nullopt;
}

}  // namespace chainrig::sim

/*
 * Converts the math types to and from lists of numbers. Each Codec only names its components in
 * order; WriteFloats and ReadFloats do the shared work, with the component count as a template
 * argument. The order in a type's Write and Read must stay the same, or stored values would land
 * in the wrong components.
 */
#pragma once
// Field serialisation of the math types: each is a list of its numbers in
// component order ([x, y, z], [x, y, z, w], [r, g, b, a], [x, y, width, height]).
#include <array>
#include <string>

#include <brio/engine/math.h>
#include <brio/engine/value_codec.h>

namespace brio::engine {

namespace detail {

// Callers name N themselves, since it cannot be deduced from a braced list.
template <size_t N>
DataNode WriteFloats(const std::array<float, N>& values) {
  DataNode::List items;
  for (float value : values) items.push_back(DataNode::Float(value));
  return DataNode::MakeList(std::move(items));
}

template <size_t N>
std::array<float, N> ReadFloats(const DataNode& node, ReadContext& context) {
  // Used by both list checks, so a Vector3 given two numbers is reported as "expected a list of 3
  // numbers, found 2".
  std::string expected = "a list of " + std::to_string(N) + " numbers";
  if (node.kind() != DataNode::Kind::List) context.Expected(node, expected);
  const DataNode::List& items = node.AsList();
  if (items.size() != N) context.Fail(node, "expected " + expected + ", found " + std::to_string(items.size()));
  std::array<float, N> values{};
  for (size_t i = 0; i < N; ++i) {
    // Whole numbers count too, so [1, 2.5] is a valid Vector2.
    if (items[i].kind() != DataNode::Kind::Integer && items[i].kind() != DataNode::Kind::Float) {
      context.Expected(items[i], "a number");
    }
    values[i] = static_cast<float>(items[i].AsNumber());
  }
  return values;
}

}  // namespace detail

template <>
struct Codec<Vector2> {
  static DataNode Write(Vector2& v, WriteContext&) { return detail::WriteFloats<2>({v.x, v.y}); }
  static void Read(const DataNode& node, Vector2& v, ReadContext& context) {
    auto f = detail::ReadFloats<2>(node, context);
    // Assigned only once the whole list has been read, so an exception on the way leaves v as it
    // was.
    v = {f[0], f[1]};
  }
};

template <>
struct Codec<Vector3> {
  static DataNode Write(Vector3& v, WriteContext&) { return detail::WriteFloats<3>({v.x, v.y, v.z}); }
  static void Read(const DataNode& node, Vector3& v, ReadContext& context) {
    auto f = detail::ReadFloats<3>(node, context);
    v = {f[0], f[1], f[2]};
  }
};

template <>
struct Codec<Quaternion> {
  static DataNode Write(Quaternion& q, WriteContext&) { return detail::WriteFloats<4>({q.x, q.y, q.z, q.w}); }
  static void Read(const DataNode& node, Quaternion& q, ReadContext& context) {
    auto f = detail::ReadFloats<4>(node, context);
    // Stored as read, without normalising, so the numbers in the data survive a read and a write.
    q = {f[0], f[1], f[2], f[3]};
  }
};

template <>
struct Codec<Color> {
  static DataNode Write(Color& c, WriteContext&) { return detail::WriteFloats<4>({c.r, c.g, c.b, c.a}); }
  static void Read(const DataNode& node, Color& c, ReadContext& context) {
    auto f = detail::ReadFloats<4>(node, context);
    c = {f[0], f[1], f[2], f[3]};
  }
};

template <>
struct Codec<Rect> {
  static DataNode Write(Rect& r, WriteContext&) { return detail::WriteFloats<4>({r.x, r.y, r.width, r.height}); }
  static void Read(const DataNode& node, Rect& r, ReadContext& context) {
    auto f = detail::ReadFloats<4>(node, context);
    r = {f[0], f[1], f[2], f[3]};
  }
};

}  // namespace brio::engine

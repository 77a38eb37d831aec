#pragma once
// Joins folder and server-address parts with "/" between them, adding none
// after a part that already ends with one: JoinPath("http://h/AB", "x.ab")
// and JoinPath("http://h/AB/", "x.ab") both give "http://h/AB/x.ab".
#include <string>
#include <string_view>

namespace brio::upgrade {

std::string JoinPath(std::string_view head, std::string_view tail);

}  // namespace brio::upgrade

/*
 * Splits a filter's extension text at semicolons, commas and spaces into glob patterns, and
 * registers the class for reflection.
 */
#include "prism/net/FileFilter.h"

#include "runtime/ClassBuilder.h"

namespace prism {

std::vector<std::string> FileFilter::patterns() const {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= extension.size()) {
    size_t end = extension.find_first_of(";, ", start);
    if (end == std::string::npos) end = extension.size();
    std::string p = extension.substr(start, end - start);
    if (!p.empty()) {
      // A piece that has a star is kept as it is; "png;.jpg, *.gif" gives "*.png", "*.jpg" and
      // "*.gif", the empty piece after the comma being dropped.
      if (p.find('*') == std::string::npos) p = "*." + (p[0] == '.' ? p.substr(1) : p);
      out.push_back(p);
    }
    start = end + 1;
  }
  return out;
}

}  // namespace prism

using prism::FileFilter;

RT_REFLECT(FileFilter, "prism.net.FileFilter") {
  c.field("description", &FileFilter::description)
      .field("extension", &FileFilter::extension)
      .field("macType", &FileFilter::macType)
      .constructor<std::string, std::string, std::string>({rt::Value(), rt::Value(""), rt::Value("")});
}

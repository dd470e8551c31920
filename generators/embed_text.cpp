// embed_text INPUT OUTPUT NAMESPACE SYMBOL HEADER
// Writes OUTPUT, a C++ source that defines `const std::string_view NAMESPACE::SYMBOL` over the bytes of INPUT.
// The bytes are written as a character array so that no text in the file can end a literal early.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: embed_text INPUT OUTPUT NAMESPACE SYMBOL HEADER\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "embed_text: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << "// Generated from " << argv[1] << "\n#include \"" << argv[5] << "\"\n"
      << "namespace " << argv[3] << " {\nnamespace {\nconstexpr char kBytes[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out << "\n";
    out << static_cast<int>(static_cast<signed char>(bytes[i])) << ",";
  }
  out << "0};\n}  // namespace\nconst std::string_view " << argv[4] << "{kBytes, " << bytes.size() << "};\n}\n";
  return out ? 0 : 1;
}

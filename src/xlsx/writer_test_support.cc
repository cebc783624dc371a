/*
 * Helpers that read back what the writer produced and drive outside tools from tests.
 * ReadZipEntries unpacks an archive held in memory through libzip. ParseXml builds an XmlElement
 * tree from expat callbacks that keep a stack of open elements, and DecodeSpreadsheetEscapes
 * undoes _xHHHH_ escapes in text. The other helpers read and write files, make scratch directories
 * that remove themselves, and run shell commands. Problems are reported through gtest failures
 * rather than exceptions, so callers get empty or partial results and the test goes on.
 */
#include "xlsx/writer_test_support.h"

#include <expat.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace tabloom::testing {

// The buffer is wrapped with freep 0, so libzip never frees it, and `archive` must stay alive
// until zip_discard. ZIP_CHECKCONS asks libzip for extra consistency checks while opening.
std::vector<std::pair<std::string, std::string>> ReadZipEntries(std::string_view archive) {
  std::vector<std::pair<std::string, std::string>> entries;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
  if (source == nullptr) {
    ADD_FAILURE() << "zip_source_buffer_create: " << zip_error_strerror(&error);
    zip_error_fini(&error);
    return entries;
  }
  zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (zip == nullptr) {
    ADD_FAILURE() << "zip_open_from_source: " << zip_error_strerror(&error);
    // A source that failed to open still belongs to the caller. Once opened, the archive owns it
    // and zip_discard releases it.
    zip_source_free(source);
    zip_error_fini(&error);
    return entries;
  }
  zip_error_fini(&error);
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A stat failure stops the loop, so only the entries before it are returned.
    if (zip_stat_index(zip, index, 0, &stat) != 0) {
      ADD_FAILURE() << "zip_stat_index: " << zip_strerror(zip);
      break;
    }
    // The buffer is sized from the uncompressed size that the entry declares.
    std::string content(static_cast<std::size_t>(stat.size), '\0');
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (file == nullptr) {
      ADD_FAILURE() << "zip_fopen_index " << stat.name << ": " << zip_strerror(zip);
      break;
    }
    const zip_int64_t read = zip_fread(file, content.data(), content.size());
    // A read past the end lets libzip compare the CRC.
    char extra = 0;
    const zip_int64_t more = zip_fread(file, &extra, 1);
    // A short first read, or a second read that returns a byte or an error, means the data did not
    // match the declared size or CRC.
    if (read != static_cast<zip_int64_t>(content.size()) || more != 0) {
      ADD_FAILURE() << "zip_fread " << stat.name << ": " << zip_file_strerror(file);
    }
    zip_fclose(file);
    // The entry is appended even after a failed read.
    entries.emplace_back(stat.name, std::move(content));
  }
  // Closes the archive without writing anything back.
  zip_discard(zip);
  return entries;
}

// Direct children only, in the order the parser added them, with duplicate names kept.
std::vector<std::string> XmlElement::ChildNames() const {
  std::vector<std::string> names;
  for (const auto& child : children) names.push_back(child->name);
  return names;
}

// Searches direct children only. Both "none" and "more than one" record a failure and return
// nullptr, so a caller can only use a non-null result.
const XmlElement* XmlElement::Only(std::string_view child_name) const {
  const XmlElement* found = nullptr;
  for (const auto& child : children) {
    if (child->name != child_name) continue;
    if (found != nullptr) {
      ADD_FAILURE() << "<" << name << "> has more than one <" << child_name << ">";
      return nullptr;
    }
    found = child.get();
  }
  if (found == nullptr) ADD_FAILURE() << "<" << name << "> has no <" << child_name << ">";
  return found;
}

namespace {

// `open` is the stack of elements started but not yet ended, with the innermost last. Its raw
// pointers stay valid because each element lives on the heap behind the unique_ptr that owns it,
// even when the children vectors grow.
struct XmlTreeBuilder {
  std::unique_ptr<XmlElement> root;
  std::vector<XmlElement*> open;

  static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* builder = static_cast<XmlTreeBuilder*>(data);
    auto element = std::make_unique<XmlElement>();
    element->name = name;
    // Expat passes attributes as a flat, null-terminated array of name and value pairs.
    for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
      element->attributes.emplace(a[0], a[1]);
    }
    XmlElement* raw = element.get();
    // An empty stack means this is the document element. A well-formed document has only one.
    if (builder->open.empty()) {
      builder->root = std::move(element);
    } else {
      builder->open.back()->children.push_back(std::move(element));
    }
    builder->open.push_back(raw);
  }

  static void OnEnd(void* data, const XML_Char* /*name*/) {
    // Expat reports an end only after its matching start, so the stack is not empty here.
    static_cast<XmlTreeBuilder*>(data)->open.pop_back();
  }

  // Character data can arrive in several pieces and is not null-terminated, so pieces are appended
  // by length. Text from every text node of an element, including text between its children, ends
  // up concatenated. Text outside the root element is dropped.
  static void OnText(void* data, const XML_Char* text, int length) {
    auto* builder = static_cast<XmlTreeBuilder*>(data);
    if (!builder->open.empty()) {
      builder->open.back()->text.append(text, static_cast<std::size_t>(length));
    }
  }
};

// Returns -1 for anything that is not a hex digit, in either case.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Encodes code points up to 0xFFFF in one to three bytes, which covers every four-digit escape.
// For example, 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

// The whole input goes to one XML_Parse call marked final. On error the partly built tree is
// discarded and nullptr returned; an input with no element at all is one such error. The parser is
// freed on both paths.
std::unique_ptr<XmlElement> ParseXml(std::string_view xml) {
  XmlTreeBuilder builder;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &builder);
  XML_SetElementHandler(parser, &XmlTreeBuilder::OnStart, &XmlTreeBuilder::OnEnd);
  XML_SetCharacterDataHandler(parser, &XmlTreeBuilder::OnText);
  const bool parsed = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), /*isFinal=*/1) !=
                      XML_STATUS_ERROR;
  if (!parsed) {
    ADD_FAILURE() << "not well-formed XML: " << XML_ErrorString(XML_GetErrorCode(parser))
                  << " at line " << XML_GetCurrentLineNumber(parser) << ", column "
                  << XML_GetCurrentColumnNumber(parser);
  }
  XML_ParserFree(parser);
  if (!parsed) return nullptr;
  // The explicit move is needed because `root` is a member, not the returned local.
  return std::move(builder.root);
}

// Each _xHHHH_ (seven characters, four hex digits in either case) becomes the UTF-8 of that code
// point; everything else is copied byte by byte. "a_x0041_b" gives "aAb". "_x00G1_" is copied as
// is, with scanning resuming one character later. In "_x005F_x0041_" the escaped underscore
// consumes the first seven characters, so the result is "_x0041_".
std::string DecodeSpreadsheetEscapes(std::string_view text) {
  std::string decoded;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // The length test comes first so that text[pos + 6] stays in range.
    if (pos + 7 <= text.size() && text[pos] == '_' && text[pos + 1] == 'x' &&
        text[pos + 6] == '_') {
      int value = 0;
      bool hex = true;
      for (std::size_t i = pos + 2; i < pos + 6; ++i) {
        const int digit = HexValue(text[i]);
        // The value goes wrong once a bad digit is seen, but it is only used when all four digits
        // were hex.
        hex = hex && digit >= 0;
        value = value * 16 + digit;
      }
      if (hex) {
        AppendUtf8(decoded, static_cast<char32_t>(value));
        pos += 7;
        continue;
      }
    }
    decoded.push_back(text[pos++]);
  }
  return decoded;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // On failure an empty string is returned.
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // ASSERT_TRUE returns early only from this helper; the calling test keeps running unless it
  // checks for fatal failures.
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// mkdtemp rewrites the XXXXXX in place, which is why it gets the string's writable buffer. On
// success `pattern` holds the created directory's name.
ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tabloom_writer_XXXXXX").string();
  const char* made = mkdtemp(pattern.data());
  if (made == nullptr) {
    ADD_FAILURE() << "mkdtemp failed";
  }
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ignored);
}

// Not recursive. The sort makes the result independent of directory_iterator's unspecified order.
std::vector<std::string> ScratchDirectory::List() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Appending 2>&1 merges standard error into the captured output. exit_code stays -1 when popen
// fails or the command does not exit normally, for example when a signal kills it. The pipe is
// drained before pclose waits for the command.
CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> buffer;
  std::size_t read = 0;
  while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    result.output.append(buffer.data(), read);
  }
  const int status = pclose(pipe);
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool HasProgram(const std::string& program) {
  // A name containing a slash is checked as a path. Otherwise the shell's `command -v` searches
  // PATH.
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  return RunCommand("command -v " + ShellQuote(program) + " >/dev/null").exit_code == 0;
}

// Single quotes make sh take every character literally. An embedded quote closes the quoting, adds
// an escaped quote and reopens it, so it's becomes 'it'\''s'. Empty text becomes ''.
std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  quoted += "'";
  return quoted;
}

}  // namespace tabloom::testing

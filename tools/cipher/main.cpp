// rivtan-cipher: the game's text cipher from the shell, for content authors and save-file
// support. Keys are never printed.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "RC4Base64.h"
#include "RivtanSettings.h"

namespace {

// kOk has to stay zero: encryptCommand and decryptCommand test the result of parseCipherArgs as a
// truth value and pass on whatever is nonzero as the exit status. kUsage spells these numbers out
// for scripts, so the two change together.
constexpr int kOk = 0;
constexpr int kFileError = 1;
constexpr int kUsageError = 2;
constexpr int kDataError = 3;

constexpr const char* kUsage =
    "usage: rivtan-cipher encrypt KEY [--crlf] INPUT [OUTPUT]\n"
    "       rivtan-cipher decrypt KEY INPUT [OUTPUT]\n"
    "       rivtan-cipher save-show [DIR]\n"
    "\n"
    "KEY is one of\n"
    "  --key csv         the build's key of the CSV data files\n"
    "  --key store       the build's key of the save store\n"
    "  --key-text TEXT   the given text\n"
    "--crlf turns LF line ends into CR LF first, as the game's CSV reader needs them.\n"
    "INPUT - reads standard input; without OUTPUT (or with -) the result goes to standard output.\n"
    "save-show prints DIR/OUD_Default.bin as formatted JSON; DIR defaults to the game's save\n"
    "folder, $XDG_DATA_HOME/rivtan/ or ~/.local/share/rivtan/.\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written, 2 wrong usage,\n"
    "3 the input is not what the command expects.\n";

using CBuffer = std::unique_ptr<void, decltype(&std::free)>;

// Returns the status as well as printing, so that a caller can end with `return usageError(...)`.
// Everything goes to standard error, which keeps the text out of a piped result.
int usageError(const char* message) {
    std::fprintf(stderr, "rivtan-cipher: %s\n\n%s", message, kUsage);
    return kUsageError;
}

// Appends to `out` without clearing it, so callers pass an empty string. An empty file is a
// success that adds nothing.
bool readInput(const std::string& path, std::string& out) {
    FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fprintf(stderr, "rivtan-cipher: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    char buffer[65536];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, count);
    // fread gives 0 both at the end of the file and on an error; only ferror tells them apart.
    // Without it a half-read input would pass as complete.
    bool ok = !std::ferror(file);
    if (!ok) std::fprintf(stderr, "rivtan-cipher: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    if (file != stdin) std::fclose(file);
    return ok;
}

bool writeOutput(const std::string& path, const std::string& data) {
    bool toStdout = path.empty() || path == "-";
    FILE* file = toStdout ? stdout : std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // The flush or close stands before `&& ok`, so the file is closed even after a short write.
    // Its result counts too, because buffered bytes may reach the disk only here and a full disk
    // can show up this late.
    ok = file && (toStdout ? std::fflush(file) == 0 : std::fclose(file) == 0) && ok;
    if (!ok)
        std::fprintf(stderr, "rivtan-cipher: cannot write %s: %s\n",
                     toStdout ? "standard output" : path.c_str(), std::strerror(errno));
    return ok;
}

// LF line ends become CR LF; lines that already end in CR LF are left alone.
std::string toCrlf(const std::string& text) {
    std::string out;
    // Leaves room for one added CR per 16 bytes; text with shorter lines only makes the string
    // grow again.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not in `out`: "a\nb\r\n" becomes "a\r\nb\r\n", and a second run
        // changes nothing.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

// Structure check only: enough to tell a wrong key's noise from the game's texts.
bool isUtf8Text(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the number of bytes that follow: 0xE4 >> 4 is 0xE, so
        // 2. The value 4 marks a byte that cannot start a character, such as a stray 0x80.
        size_t follow = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        // `text.size() - i` counts the lead byte too, so it must be greater than `follow`: 0xE4
        // with only one byte after it gives 2 >= 2 and fails. This also keeps text[i + k] below in
        // range. A zero byte counts as noise.
        if (c == 0 || follow == 4 || follow >= text.size() - i) return false;
        for (size_t k = 1; k <= follow; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
        }
        i += follow + 1;
    }
    return true;
}

// The exact deciphered bytes (the library's text form would stop at a zero byte).
bool decipher(const std::string& key, const std::string& data, std::string& out) {
    size_t size = 0;
    CBuffer decoded(base64_decode(data.data(), data.size(), &size), &std::free);
    // Failure here means bad Base64 only. RC4 carries no check of its own, so a wrong key still
    // returns true with noise in `out`; decryptCommand then tests for UTF-8 and saveShowCommand
    // for JSON.
    if (!decoded) return false;
    unsigned char state[RC4_STATE_SIZE];
    // RC4 changes its state as it runs, so the state is prepared afresh from the key for each
    // message.
    prepare_key(reinterpret_cast<const unsigned char*>(key.data()), key.size(), state);
    auto* bytes = static_cast<unsigned char*>(decoded.get());
    // Works in place: the decoded buffer is both input and output, and `size` stays the same.
    rc4(bytes, size, state);
    out.assign(reinterpret_cast<const char*>(bytes), size);
    return true;
}

// After parseCipherArgs returns kOk, `paths` holds the input and perhaps the output, so paths[0]
// can be read without a check.
struct CipherArgs {
    std::string key;
    bool haveKey = false;
    bool crlf = false;
    std::vector<std::string> paths;
};

// Fills `args` from argv[2..]; returns kOk or the exit status of a usage error.
int parseCipherArgs(int argc, char** argv, bool allowCrlf, CipherArgs& args) {
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--key" || arg == "--key-text") {
            if (i + 1 >= argc) return usageError((arg + " needs a value").c_str());
            // The next argument is taken as the value whatever it looks like: `--key-text --crlf`
            // makes "--crlf" the key.
            std::string value = argv[++i];
            if (arg == "--key-text") {
                if (value.empty()) return usageError("the key text is empty");
                args.key = value;
            } else if (value == "csv") {
                args.key = RIVTAN_CSV_KEY;
            } else if (value == "store") {
                args.key = RIVTAN_STORE_KEY;
            } else {
                return usageError(("unknown key name '" + value + "' (use csv or store)").c_str());
            }
            // Tested after the value has been read, so a wrong name in a second --key is reported
            // before the repetition. The key is overwritten by then, but the error return ends the
            // command.
            if (args.haveKey) return usageError("give only one key");
            args.haveKey = true;
        } else if (arg == "--crlf" && allowCrlf) {
            args.crlf = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Also reached by --crlf when the command does not allow it. A lone "-" is one
            // character long and passes on as a path; a file name that starts with a dash has to
            // be given as ./-name.
            return usageError(("unknown option " + arg).c_str());
        } else {
            args.paths.push_back(arg);
        }
    }
    if (!args.haveKey) return usageError("no key given");
    if (args.paths.empty() || args.paths.size() > 2)
        return usageError("give an input and at most one output");
    return kOk;
}

int encryptCommand(int argc, char** argv) {
    CipherArgs args;
    if (int status = parseCipherArgs(argc, argv, true, args)) return status;
    std::string text;
    if (!readInput(args.paths[0], text)) return kFileError;
    // The text is handed on below as a C string, which would end at the first zero byte and
    // silently drop the rest.
    size_t zero = text.find('\0');
    if (zero != std::string::npos) {
        std::fprintf(stderr, "rivtan-cipher: %s has a zero byte at offset %zu; only text can be enciphered\n",
                     args.paths[0].c_str(), zero);
        return kDataError;
    }
    // Comes after the zero-byte test so that the offset reported there counts bytes of the file as
    // it was read.
    if (args.crlf) text = toCrlf(text);
    std::unique_ptr<char, decltype(&std::free)> encoded(rc4_base64_encrypt(args.key.c_str(), text.c_str()),
                                                        &std::free);
    if (!encoded) {
        std::fprintf(stderr, "rivtan-cipher: out of memory\n");
        return kFileError;
    }
    return writeOutput(args.paths.size() > 1 ? args.paths[1] : "", encoded.get()) ? kOk : kFileError;
}

int decryptCommand(int argc, char** argv) {
    CipherArgs args;
    if (int status = parseCipherArgs(argc, argv, false, args)) return status;
    std::string data;
    if (!readInput(args.paths[0], data)) return kFileError;
    std::string plain;
    if (!decipher(args.key, data, plain)) {
        std::fprintf(stderr, "rivtan-cipher: %s is not well-formed Base64 (is it enciphered at all?)\n",
                     args.paths[0].c_str());
        return kDataError;
    }
    // Only a warning: the bytes are still written and the exit status stays 0, so a script has to
    // watch standard error to notice a wrong key.
    if (!isUtf8Text(plain)) {
        std::fprintf(
            stderr,
            "rivtan-cipher: warning: the result is not UTF-8 text; was %s enciphered with this key?\n",
            args.paths[0].c_str());
    }
    return writeOutput(args.paths.size() > 1 ? args.paths[1] : "", plain) ? kOk : kFileError;
}

// The game's own rule: an absolute $XDG_DATA_HOME, else the home folder's ~/.local/share.
std::string defaultSaveFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // An empty or relative value is ignored and the home folder is used instead.
    if (data && data[0] == '/') return std::string(data) + "/rivtan/";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // Without $HOME the user database is asked. The entry belongs to the C library, so its
        // path is copied into the returned string straight away.
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (home && *home) return std::string(home) + "/.local/share/rivtan/";
    // An empty string means that no folder was found; saveShowCommand turns it into a usage error.
    return "";
}

int saveShowCommand(int argc, char** argv) {
    if (argc > 3) return usageError("save-show takes at most one folder");
    std::string folder = argc == 3 ? argv[2] : defaultSaveFolder();
    // Catches an empty DIR argument as well, and has to stand before back(), which must not be
    // called on an empty string.
    if (folder.empty()) return usageError("no home folder is known; name the save folder");
    if (folder.back() != '/') folder += '/';
    std::string path = folder + "OUD_Default.bin";

    std::string data;
    if (!readInput(path, data)) return kFileError;
    std::string plain;
    if (!decipher(RIVTAN_STORE_KEY, data, plain)) {
        std::fprintf(stderr, "rivtan-cipher: %s is not well-formed Base64; its plain copy is %s.bac\n",
                     path.c_str(), path.c_str());
        return kDataError;
    }
    // The `false` makes a syntax error yield a discarded value instead of an exception.
    // ordered_json keeps the keys in the order of the file.
    auto document = nlohmann::ordered_json::parse(plain, nullptr, false);
    if (document.is_discarded()) {
        std::fprintf(
            stderr,
            "rivtan-cipher: %s does not decipher to JSON with this build's store key; its plain copy is "
            "%s.bac\n",
            path.c_str(), path.c_str());
        return kDataError;
    }
    // The empty path selects standard output. With `replace`, dump substitutes bytes that are not
    // UTF-8, where the default handler would throw.
    return writeOutput("",
                       document.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n")
               ? kOk
               : kFileError;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usageError("no command given");
    std::string command = argv[1];
    if (command == "encrypt") return encryptCommand(argc, argv);
    if (command == "decrypt") return decryptCommand(argc, argv);
    if (command == "save-show") return saveShowCommand(argc, argv);
    // Help that was asked for goes to standard output with status 0, unlike the same text after a
    // wrong call.
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return kOk;
    }
    return usageError(("unknown command '" + command + "'").c_str());
}

// rivtan-content: generates the demo content pack from the sources in content/.
//
//   rivtan-content --content DIR --out DIR [--only PATTERN,...] [--jobs N] [--force]
//
// Outputs that are up to date (same tool build, same sources) are skipped. --only makes
// just the jobs with an output matching one of the patterns ("*" matches any text), and no
// contact sheet. Exit status: 0 done, 1 a source is malformed or a file could not be made,
// 2 wrong usage.
#include <elf.h>
#include <sched.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "ContentError.h"
#include "FileOut.h"
#include "Hash.h"
#include "Jobs.h"
#include "StampStore.h"

namespace {

// The name is relative to the output folder. The stamp store reads and writes this file, and
// pruneStale must spare it because no recipe lists it as an output.
constexpr const char* kStampFile = ".content-stamps";

constexpr const char* kUsage =
    "usage: rivtan-content --content DIR --out DIR [--only PATTERN,...] [--jobs N] [--force]\n";

// Matches the whole text, not a part of it, and backtracks only to the latest "*". For "*.png"
// against "a.p.png", the star first stands for nothing, then grows past "a"; ".p" fits but "n"
// meets ".", so the star grows on to "a.p" and the rest fits.
bool matches(const std::string& pattern, const std::string& text) {
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        // Tested before the literal comparison, so a "*" in the pattern is a wildcard even where
        // the text has a "*" too.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            // On a mismatch the last star takes one character more, and the pattern is retried
            // from just behind it. Since mark grows each time, the loop ends.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over after trailing stars means the text was too short: "ab" does not match
    // "a".
    return p == pattern.size();
}

// The tool's own build: any change to its code or its compiled-in settings remakes the pack.
// The linker's build-id note is a hash of the program already; without one the program file
// is hashed (slow in a sanitizer build, where it is large).
uint64_t buildId() {
    uint64_t id = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type != PT_NOTE) continue;
                // p_vaddr is the address the program was linked for; dlpi_addr is the offset it
                // was loaded at, which is not zero for a position-independent program.
                const char* at = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
                const char* end = at + header.p_memsz;
                while (at + sizeof(ElfW(Nhdr)) <= end) {
                    const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
                    const char* name = at + sizeof(ElfW(Nhdr));
                    // Name and descriptor are each padded to four bytes, so a size of 5 takes up
                    // 8. The sizes in the header leave the padding out.
                    const char* desc = name + ((note->n_namesz + 3) & ~3u);
                    // Note types are numbered per owner, so the type counts only together with the
                    // owner name, whose 4 bytes include the closing null.
                    if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                        *static_cast<uint64_t*>(out) = rvc::Hash::of(std::string_view(desc, note->n_descsz));
                        return 1;
                    }
                    at = desc + ((note->n_descsz + 3) & ~3u);
                }
            }
            return 1;  // only the program itself, the first object listed
        },
        &id);
    // 0 stands for "no build-id note found".
    if (id != 0) return id;
    try {
        return rvc::Hash::of(rvc::readWholeFile("/proc/self/exe"));
    } catch (const rvc::ContentError&) {
        return 0;
    }
}

// Removes files a previous run made that no recipe makes any more, so that the pack holds
// exactly what the sources say. Only in a folder that carries our stamp file.
void pruneStale(const std::string& out, const rvc::PackPlan& plan) {
    if (!std::filesystem::exists(out + "/" + kStampFile)) return;
    // Collected first and removed afterwards, because deleting entries during the walk could upset
    // the directory iterator.
    std::vector<std::filesystem::path> stale;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        // Relative to the output folder and with forward slashes, the form that job outputs have
        // when they are joined to that folder.
        std::string name = std::filesystem::relative(entry.path(), out).generic_string();
        if (name == kStampFile || name == "contact-sheet.png" || plan.makes(name)) continue;
        stale.push_back(entry.path());
    }
    for (const auto& path : stale) {
        std::fprintf(stderr, "rivtan-content: removing %s (no recipe makes it)\n", path.c_str());
        std::filesystem::remove(path);
    }
}

// The cores this process may run on (taskset and CI limits included), not the machine's.
int availableCores() {
    cpu_set_t set;
    // The fallback below may report 0 for "unknown", hence a minimum of one there too.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

int main(int argc, char** argv) {
    std::string content, out;
    std::vector<std::string> only;
    int threads = availableCores();
    bool force = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Advances the loop's own i, so the value is not read again as an option. Whatever follows
        // is taken, even if it starts with dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "rivtan-content: %s needs a value\n%s", arg.c_str(), kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        // For --jobs, text that is no number reads as 0 and is raised to 1.
        if (arg == "--content") content = value();
        else if (arg == "--out") out = value();
        else if (arg == "--jobs") threads = std::max(1, std::atoi(value().c_str()));
        else if (arg == "--force") force = true;
        else if (arg == "--only") {
            std::string list = value();
            size_t start = 0;
            // Empty pieces are dropped: "a,,b" gives "a" and "b". A list of commas alone adds no
            // pattern and so counts as no --only.
            while (start <= list.size()) {
                size_t comma = list.find(',', start);
                std::string p = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!p.empty()) only.push_back(p);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else {
            std::fprintf(stderr, "rivtan-content: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (content.empty() || out.empty()) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }

    auto started = std::chrono::steady_clock::now();
    rvc::PackPlan plan(content);
    try {
        // Jobs are collected before the output folder is touched, so an error thrown here leaves
        // the old pack as it was.
        rvc::addCharacterJobs(plan);
        rvc::addPictureJobs(plan);
        rvc::addHiddenObjectJobs(plan);
        rvc::addSoundJobs(plan);
        rvc::addFontJobs(plan);
        rvc::addAnimationJobs(plan);
        rvc::addTableJobs(plan);
    } catch (const rvc::ContentError& e) {
        std::fprintf(stderr, "rivtan-content: error: %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rivtan-content: error: %s\n", e.what());
        return 1;
    }

    // These point at jobs the plan holds, so the plan must stay unchanged until the workers have
    // joined.
    std::vector<rvc::Job*> selected;
    for (rvc::Job& job : plan.jobs()) {
        bool wanted = only.empty();
        for (const std::string& pattern : only)
            for (const std::string& output : job.outputs) wanted = wanted || matches(pattern, output);
        if (wanted) selected.push_back(&job);
    }
    if (!only.empty() && selected.empty()) {
        std::fprintf(stderr, "rivtan-content: error: no output matches --only\n");
        return 1;
    }

    std::error_code made;
    std::filesystem::create_directories(out, made);
    rvc::StampStore stamps(out + "/" + kStampFile);
    uint64_t build = buildId();
    std::vector<rvc::Job*> pending;
    for (rvc::Job* job : selected) {
        std::vector<std::string> paths;
        for (const std::string& o : job->outputs) paths.push_back(out + "/" + o);
        // Must be computed exactly as in the worker that records it, or finished jobs would never
        // count as current.
        uint64_t stamp = rvc::Hash().number(build).number(job->inputs).value();
        if (force || !stamps.isCurrent(job->key, stamp, paths)) pending.push_back(job);
    }
    // Costly jobs go first so that none starts last while other threads idle. With two threads and
    // costs 1, 1, 1, 1, 4, that order takes 6 units; starting with the 4 takes 4.
    std::stable_sort(pending.begin(), pending.end(), [](const rvc::Job* a, const rvc::Job* b) { return a->cost > b->cost; });

    bool terminal = isatty(STDERR_FILENO);
    // Guards failure, done and lastShown, and keeps progress lines from mixing.
    std::mutex lock;
    std::atomic<size_t> next{0};
    size_t done = 0, lastShown = 0;
    std::string failure;
    std::vector<std::thread> workers;
    for (int t = 0; t < std::min<int>(threads, static_cast<int>(pending.size())); ++t) {
        workers.emplace_back([&] {
            // Each fetch hands an index to one worker only; a worker ends when its index lies past
            // the list.
            for (size_t i = next++; i < pending.size(); i = next++) {
                {
                    std::lock_guard<std::mutex> guard(lock);
                    // After a failure no further job is started, though those already running
                    // finish.
                    if (!failure.empty()) return;
                }
                rvc::Job& job = *pending[i];
                std::string error;
                // An exception leaving a thread would end the process. The stamp is recorded only
                // once make has returned, so a failed job is tried again next run.
                try {
                    job.make(out);
                    stamps.record(job.key, rvc::Hash().number(build).number(job.inputs).value());
                } catch (const std::exception& e) {
                    error = e.what();
                }
                std::lock_guard<std::mutex> guard(lock);
                if (!error.empty() && failure.empty()) failure = job.key + ": " + error;
                ++done;
                // A terminal gets one line rewritten in place; a log gets roughly ten lines. With
                // 45 jobs the step is 4, and the last job is always shown.
                if (terminal) {
                    std::fprintf(stderr, "\r\033[Krivtan-content: [%zu/%zu] %s", done, pending.size(), job.key.c_str());
                } else if (done == pending.size() || done - lastShown >= std::max<size_t>(1, pending.size() / 10)) {
                    std::fprintf(stderr, "rivtan-content: [%zu/%zu] %s\n", done, pending.size(), job.key.c_str());
                    lastShown = done;
                }
            }
        });
    }
    for (auto& w : workers) w.join();
    if (terminal && !pending.empty()) std::fprintf(stderr, "\n");

    try {
        // Saved after a failure as well, so that the jobs that did succeed need not be repeated.
        stamps.save();
        // A run with --only or a failed job leaves other files and the contact sheet alone.
        if (failure.empty() && only.empty()) {
            pruneStale(out, plan);
            if (!pending.empty() || !std::filesystem::exists(out + "/contact-sheet.png"))
                rvc::writeContactSheet(out, threads);
        }
    } catch (const std::exception& e) {
        // A job's failure came first and is the one reported.
        if (failure.empty()) failure = e.what();
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "rivtan-content: error: %s\n", failure.c_str());
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Every pending job was made if this is reached, since a failure has already returned.
    std::fprintf(stderr, "rivtan-content: %zu jobs, %zu made, %zu up to date, %.1f s\n", selected.size(), pending.size(),
                 selected.size() - pending.size(), seconds);
    return 0;
}

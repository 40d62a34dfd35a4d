// The plan of one run: every job that makes part of the pack, the names of everything the
// pack will hold (so that sources can be checked against each other before anything is
// drawn), and the shared facts the sources declare (characters and their expressions).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace rvc {

struct Job {
    std::string key;                   // shown in the progress line; the stamp's key
    std::vector<std::string> outputs;  // file names inside the pack
    uint64_t inputs = 0;               // hash of every source the outputs are made from
    double cost = 1;                   // rough share of the work, so the long jobs start first
    std::function<void(const std::string& packDir)> make;
};

class PackPlan {
public:
    explicit PackPlan(std::string contentDir) : contentDir_(std::move(contentDir)) {}

    const std::string& contentDir() const { return contentDir_; }
    // content/<relative>, as read from disk.
    std::string sourcePath(const std::string& relative) const { return contentDir_ + "/" + relative; }
    // content/<relative>, as named in messages.
    static std::string shownName(const std::string& relative) { return "content/" + relative; }

    // Adds a job; an output that another job already makes throws ContentError.
    void add(Job job);
    std::vector<Job>& jobs() { return jobs_; }
    bool makes(const std::string& output) const { return outputs_.count(output) != 0; }
    const std::set<std::string>& outputs() const { return outputs_; }

    // Characters and their expression numbers, as declared by the character recipes.
    std::map<int, std::set<int>>& expressions() { return expressions_; }
    std::map<int, std::string>& names() { return names_; }

private:
    std::string contentDir_;
    std::vector<Job> jobs_;
    std::set<std::string> outputs_;
    std::map<int, std::set<int>> expressions_;
    std::map<int, std::string> names_;
};

}  // namespace rvc

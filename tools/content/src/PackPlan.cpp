/*
 * Registers jobs in the plan, claiming each output name so that no two jobs share one.
 */
#include "PackPlan.h"

#include "ContentError.h"

namespace rvc {

void PackPlan::add(Job job) {
    for (const std::string& output : job.outputs)
        if (!outputs_.insert(output).second) throw ContentError("two recipes make " + output + " (the second: " + job.key + ")");
    jobs_.push_back(std::move(job));
}

}  // namespace rvc

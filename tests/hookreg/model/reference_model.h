// SPDX-License-Identifier: Apache-2.0
// An executable model of the registry, written straight from its rules: five
// double-ended queues of hooks per descriptor, the install table as a loop over
// eight positions, the zalloc blocks as a string of letters. It shares no code
// with the registry and knows nothing of its nodes or pointers.
#ifndef TESTS_HOOKREG_MODEL_REFERENCE_MODEL_H
#define TESTS_HOOKREG_MODEL_REFERENCE_MODEL_H

#include "observation.h"

#include <array>
#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hookreg_check {

class ReferenceModel {
  public:
    // Situations that the steps bring about are named into `situations` when it
    // is given, for checking that the generator reaches them.
    explicit ReferenceModel(const Pool &pool, std::set<std::string> *situations = nullptr)
        : pool_(pool), situations_(situations) {}

    // Carries out the step and returns what it must let everyone observe.
    Observation apply(const Step &step);
    // Carries out the step without observing anything.
    void advance(const Step &step) { outcome_of(step); }
    // A copy that names no situations: for trying steps out.
    ReferenceModel trial() const {
        ReferenceModel copy = *this;
        copy.situations_ = nullptr;
        return copy;
    }

    int blocks_allocated() const { return static_cast<int>(blocks_.size()); }
    bool installed(int descriptor) const { return descriptors_[descriptor].module_list >= 0; }
    bool magic_valid(int descriptor) const {
        return descriptors_[descriptor].magic == magic_number;
    }
    // The blocks that are still live, in order of allocation.
    std::vector<int> live_blocks() const;
    // The nodes of the uninstall list whose hooks add a hook when they run.
    int adding_uninstall_hooks(int descriptor) const;

  private:
    static constexpr int magic_number = 0x4242;

    struct Node {
        HookRef hook;
        int block;
    };
    struct Descriptor {
        int magic = magic_number;
        int module_list = -1; // its block while installed
        std::array<std::deque<Node>, list_count> lists{};
        std::optional<std::pair<int, int>> my_name; // (which myname, offset into it)
        int cpu_names_given = 0;                    // 0: cpu 0 has no name yet
        int cpu_state = -1;
        int cpu_index = 0;
    };
    // A failed assertion: the text it reports. Nothing after it happens.
    struct Reported {
        std::string text;
    };

    std::string perform(const Step &step);
    std::string outcome_of(const Step &step);
    void note(const std::string &situation) {
        if (situations_ != nullptr)
            situations_->insert(situation);
    }
    void assert_magic(int d);
    void assert_registry_installed(int d);
    void assert_registry_absent(int d);
    int allocate(char kind);
    void release(int block);

    void add(int d, HookRef hook);
    int call(int d, HookRef hook, std::optional<int> verbose);
    int run(int d, List list, int verbose = 0);
    void uninstall(int d);
    int install(int d, const InstallPlan &plan);
    int pre_argv(int d, const std::string &myname, bool asprintf_fails, const InstallPlan &plan);
    int post_argv(int d);

    std::deque<Node> &list(int d, List l) { return descriptors_[d].lists[static_cast<int>(l)]; }
    void fill_view(Observation &o) const;
    Seen seen_by(int d) const;

    Pool pool_;
    std::array<Descriptor, descriptor_count> descriptors_{};
    std::string blocks_;
    std::vector<int> freed_;
    std::vector<std::string> log_;
    int mynames_given_ = 0;
    std::set<std::string> *situations_;
};

} // namespace hookreg_check

#endif

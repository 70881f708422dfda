// A scene's objects and viewports found by name in constant time, so that reading a session
// of any length against a scene of any size stays linear in the two; names for the unnamed
// ones, and repeated names found.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/scene.h"

namespace host {

class SceneNames {
public:
    explicit SceneNames(const Scene& scene);
    // The index of the viewport or object named `name`, or -1.
    int viewport(const std::string& name) const;
    int object(const std::string& name) const;

private:
    std::unordered_map<std::string, int> viewports_, objects_;
};

// The index of the first entry of `list` whose name an earlier entry has, or -1.
template <typename T>
int first_repeated_name(const std::vector<T>& list) {
    std::unordered_map<std::string, int> seen;
    for (size_t i = 0; i < list.size(); ++i)
        if (!seen.emplace(list[i].name, static_cast<int>(i)).second) return static_cast<int>(i);
    return -1;
}

// Names each entry `unnamed` marks "WORD N", N its number from 1; where an entry of the list
// was given that name, the first of "WORD N (2)", "WORD N (3)"... that none was given. So a
// default name never takes a name the user gave, nor another default (each has its own N), in
// work linear in the list.
template <typename T>
void name_unnamed(std::vector<T>& list, const std::vector<bool>& unnamed, const std::string& word) {
    std::unordered_set<std::string> taken;
    for (size_t i = 0; i < list.size(); ++i)
        if (!unnamed[i]) taken.insert(list[i].name);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!unnamed[i]) continue;
        const std::string first = word + " " + std::to_string(i + 1);
        std::string name = first;
        for (int n = 2; taken.count(name); ++n) name = first + " (" + std::to_string(n) + ")";
        list[i].name = std::move(name);
    }
}

// Makes the names of `list` unique: an entry whose name an earlier one has becomes the first of
// "NAME (2)", "NAME (3)"... that no entry has and none took before it. Work linear in the list.
template <typename T>
void make_names_unique(std::vector<T>& list) {
    std::unordered_set<std::string> given, used;
    std::unordered_map<std::string, int> next;  // the suffix to try first, for each name repeated
    for (const T& e : list) given.insert(e.name);
    for (T& e : list) {
        if (used.insert(e.name).second) continue;
        int& n = next.emplace(e.name, 2).first->second;
        std::string name;
        do name = e.name + " (" + std::to_string(n++) + ")";
        while (given.count(name) || used.count(name));
        used.insert(name);
        e.name = std::move(name);
    }
}

}  // namespace host

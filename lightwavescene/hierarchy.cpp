// Parents and targets of a scene's items: 6.x item ids (first hexadecimal digit the kind, 1
// object, 2 light, 3 camera, 4 bone; the rest the ordinal) and 5.x object numbers (from 1),
// resolved once every item is known; loops cut where they close; and the order in which each
// item comes after its parent and its target.
#include "lightwavescene/reader.h"

#include <cstdlib>

namespace lws {

namespace {

// Items by kind, in the order the file numbers them (nulls count among the objects).
struct Numbering {
    std::vector<int> objects, lights, cameras;
};

Numbering numberItems(const LightWaveScene& scene)
{
    Numbering numbering;
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        ItemKind kind = scene.items[i].kind;
        std::vector<int>& list = kind == ItemKind::Light    ? numbering.lights
                                 : kind == ItemKind::Camera ? numbering.cameras
                                                            : numbering.objects;
        list.push_back(static_cast<int>(i));
    }
    return numbering;
}

int entry(const std::vector<int>& list, unsigned long ordinal)
{
    return ordinal < list.size() ? list[ordinal] : -1;
}

// The item a reference names, or -1.
int referencedItem(const Numbering& numbering, const ItemReference& reference)
{
    std::size_t end = reference.text.find_first_of(" \t");
    const std::string word = reference.text.substr(0, end);
    if (word.empty() || word.size() > 8 || word[0] == '-' || word[0] == '+')
        return -1;
    char* stop = nullptr;
    bool objectNumber = reference.keyword == "ParentObject" || reference.keyword == "TargetObject";
    unsigned long value = std::strtoul(word.c_str(), &stop, objectNumber ? 10 : 16);
    if (*stop != '\0')
        return -1;
    if (objectNumber)
        return value >= 1 ? entry(numbering.objects, value - 1) : -1;
    unsigned long ordinal = value & 0x0FFFFFFFul;
    switch (value >> 28) {
    case 1:
        return entry(numbering.objects, ordinal);
    case 2:
        return entry(numbering.lights, ordinal);
    case 3:
        return entry(numbering.cameras, ordinal);
    default:
        return -1;  // bones are not read
    }
}

std::string lineText(int line)
{
    return "line " + std::to_string(line) + ": ";
}

// "ParentItem 10000002 of object "a.lwo"": the reference as the file writes it, and whose it is.
std::string referenceText(const ItemReference& reference, const Item& item)
{
    return lineText(reference.line) + reference.keyword + (reference.text.empty() ? "" : " " + reference.text) +
           " of " + itemLabel(item);
}

std::string fallback(bool target)
{
    return target ? "it keeps its own rotation" : "it stays in world space";
}

void resolve(LightWaveScene& scene, const Numbering& numbering, int item, const ItemReference& reference, bool target)
{
    if (reference.line == 0)
        return;
    Item& it = scene.items[item];
    int found = referencedItem(numbering, reference);
    (target ? it.target : it.parent) = found;
    if (found < 0)
        scene.warnings.push_back(
            {item, referenceText(reference, it) + " names no item of the scene; " + fallback(target)});
}

// Visits every item after its parent and its target (depth first, in file order); a reference
// back to an item still being visited closes a loop and is dropped.
void orderItems(LightWaveScene& scene, const std::vector<ItemLinks>& links)
{
    enum : char { kUnseen, kVisiting, kDone };
    struct Frame {
        int item;
        int edge;  // 0 parent, 1 target, 2 both done
    };
    std::vector<char> state(scene.items.size(), kUnseen);
    std::vector<Frame> stack;
    scene.order.clear();
    for (std::size_t root = 0; root < scene.items.size(); ++root) {
        if (state[root] != kUnseen)
            continue;
        state[root] = kVisiting;
        stack.push_back({static_cast<int>(root), 0});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const int item = frame.item;
            if (frame.edge == 2) {
                state[item] = kDone;
                scene.order.push_back(item);
                stack.pop_back();
                continue;
            }
            const bool target = frame.edge++ == 1;
            int& next = target ? scene.items[item].target : scene.items[item].parent;
            if (next < 0)
                continue;
            if (state[next] == kVisiting) {
                const ItemReference& reference = target ? links[item].target : links[item].parent;
                scene.warnings.push_back(
                    {item, referenceText(reference, scene.items[item]) + " closes a loop; " + fallback(target)});
                next = -1;
            } else if (state[next] == kUnseen) {
                state[next] = kVisiting;
                stack.push_back({next, 0});
            }
        }
    }
}

}  // namespace

void linkItems(LightWaveScene& scene, const std::vector<ItemLinks>& links)
{
    const Numbering numbering = numberItems(scene);
    for (std::size_t i = 0; i < scene.items.size() && i < links.size(); ++i) {
        resolve(scene, numbering, static_cast<int>(i), links[i].parent, false);
        resolve(scene, numbering, static_cast<int>(i), links[i].target, true);
    }
    orderItems(scene, links);
}

}  // namespace lws

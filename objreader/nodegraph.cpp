// An LWO3 surface's node graph (FORM NODS): its nodes and connections, and the material node
// wired into the Surface node's Material input, whose attributes give the surface its look.
#include <climits>
#include <cstring>

#include "objreader/reader.h"

namespace {

// A node as the graph names it; its strings and data stay in the file's bytes.
struct GraphNode {
    const char* type;  // NSRV ("Surface", "Standard", ...), else NRNM
    const char* name;  // NNME: what connections name ("Standard (1)")
    ByteStream data;   // the FORM NDTA, when hasData
    bool hasData;
};

// One FORM NCON: the output of one node wired into an input of another.
struct GraphConnection {
    const char* inputNode;   // INME
    const char* inputName;   // IINM
    const char* outputNode;  // IINN
};

struct NodeGraph {
    GraphNode* nodes;
    int nodeCount;
    int nodeCapacity;
    GraphConnection* connections;
    int connectionCount;
    int connectionCapacity;
};

// Appends by doubling, so a graph of many nodes costs no more than its size.
template <class T>
bool appendItem(T** items, int* count, int* capacity, const T& item)
{
    if (*count == *capacity) {
        if (*capacity > INT_MAX / 2)
            return false;
        int grown = *capacity ? *capacity * 2 : 8;
        T* bigger = static_cast<T*>(realloc(*items, size_t(grown) * sizeof(T)));
        if (!bigger)
            return false;
        *items = bigger;
        *capacity = grown;
    }
    (*items)[(*count)++] = item;
    return true;
}

bool sameText(const char* a, const char* b)
{
    return a && b && strcmp(a, b) == 0;
}

// FORM NTAG: the node's type again, its name and its data.
bool readNodeTag(ByteStream& tag, GraphNode* node)
{
    return readFormChildren(tag, tag.size, [&](ByteStream& child, uint32_t id, int, bool form) {
        if (!form && id == modelId("NRNM") && !node->type)
            node->type = readS0Text(child);
        else if (!form && id == modelId("NNME"))
            node->name = readS0Text(child);
        else if (form && id == modelId("NDTA")) {
            node->data = child;
            node->hasData = true;
        }
        return true;
    });
}

// FORM NNDS: pairs of NSRV (the node's type) and FORM NTAG (the node).
bool readNodes(ByteStream& nodes, NodeGraph* graph)
{
    const char* type = nullptr;
    return readFormChildren(nodes, nodes.size, [&](ByteStream& child, uint32_t id, int, bool form) {
        if (!form && id == modelId("NSRV")) {
            type = readS0Text(child);
            return true;
        }
        if (!form || id != modelId("NTAG"))
            return true;
        GraphNode node = {type, nullptr, {}, false};
        type = nullptr;
        return readNodeTag(child, &node) && appendItem(&graph->nodes, &graph->nodeCount, &graph->nodeCapacity, node);
    });
}

bool readConnection(ByteStream& form, NodeGraph* graph)
{
    GraphConnection wire = {};
    bool ok = readFormChildren(form, form.size, [&](ByteStream& child, uint32_t id, int, bool isForm) {
        if (isForm)
            return true;
        if (id == modelId("INME"))
            wire.inputNode = readS0Text(child);
        else if (id == modelId("IINM"))
            wire.inputName = readS0Text(child);
        else if (id == modelId("IINN"))
            wire.outputNode = readS0Text(child);
        return true;
    });
    return ok && appendItem(&graph->connections, &graph->connectionCount, &graph->connectionCapacity, wire);
}

const GraphNode* findNode(const NodeGraph& graph, const char* name)
{
    for (int i = 0; i < graph.nodeCount; ++i) {
        if (sameText(graph.nodes[i].name, name))
            return &graph.nodes[i];
    }
    return nullptr;
}

// The connection into the Surface node's Material input, or null.
const GraphConnection* materialWire(const NodeGraph& graph)
{
    const GraphNode* output = nullptr;
    for (int i = 0; i < graph.nodeCount && !output; ++i) {
        if (sameText(graph.nodes[i].type, "Surface"))
            output = &graph.nodes[i];
    }
    for (int i = 0; output && i < graph.connectionCount; ++i) {
        const GraphConnection& wire = graph.connections[i];
        if (sameText(wire.inputNode, output->name) && sameText(wire.inputName, "Material"))
            return &wire;
    }
    return nullptr;
}

const char* surfaceName(const ModelSurface* surface)
{
    return surface->name ? surface->name : "";
}

// Only the material node is followed, one connection from the Surface node, so connections
// that loop cannot hold the reader. Wires beyond it (image nodes into an input) are not drawn.
bool applyMaterial(const NodeGraph& graph, ModelSurface* surface, SurfaceTails* tails, ModelBuild* build)
{
    const GraphConnection* wire = materialWire(graph);
    const GraphNode* material = wire ? findNode(graph, wire->outputNode) : nullptr;
    if (wire && !material) {
        addModelWarning(build, "surface '%s': its material node '%s' is not in its node graph, "
                        "LightWave's default material used", surfaceName(surface), wire->outputNode);
        return true;
    }
    if (!material || sameText(material->type, "Surface")) {
        warnNoMaterial(build, surface);
        return true;
    }
    if (graph.connectionCount > 1)
        surface->nodeShaders = 1;
    if (!sameText(material->type, "Standard"))
        addModelWarning(build, "material node type '%s' not understood: its attributes named as "
                        "the Standard node's taken, defaults for the others",
                        material->type ? material->type : "");
    ByteStream data = material->data;
    return !material->hasData || readMaterialAttributes(data, surface, tails, build);
}

}  // namespace

void warnNoMaterial(ModelBuild* build, const ModelSurface* surface)
{
    addModelWarning(build, "surface '%s': no material node wired to its Surface node, LightWave's "
                    "default material used", surfaceName(surface));
}

bool readNodeGraph(ByteStream& nods, ModelSurface* surface, SurfaceTails* tails, ModelBuild* build)
{
    NodeGraph graph = {};
    bool ok = readFormChildren(nods, nods.size, [&](ByteStream& child, uint32_t id, int, bool form) {
        if (form && id == modelId("NNDS"))
            return readNodes(child, &graph);
        if (form && id == modelId("NCON"))
            return readConnection(child, &graph);
        return true;
    });
    ok = ok && applyMaterial(graph, surface, tails, build);
    free(graph.nodes);
    free(graph.connections);
    return ok;
}

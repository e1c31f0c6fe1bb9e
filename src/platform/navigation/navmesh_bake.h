#pragma once
// Private to the navigation module: the baked navigation mesh of a scene, as a file.
//
// One scene can make several meshes (the gameplay scene holds each level's own ground), so a
// bake holds one mesh per input hash. Layout (little-endian, as the machines we ship on): the
// magic "TRNAVMSH", the format version, the mesh count; per mesh the hash of its inputs, its
// byte size and checksum (XXH3, 64 bits, of the bytes that follow), the tile count,
// dtNavMeshParams, then per tile its reference, its size and Detour's own tile data (what
// dtCreateNavMeshData made).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/navigation/navigation_internal.h"

namespace tr::navigation_detail {

// Bumped whenever the file layout or the way buildNavMesh makes tiles changes, so older
// bakes read as stale instead of loading a mesh the build would no longer make.
constexpr uint32_t kBakeVersion = 3;

// A hash of everything the build reads, in a fixed order: the triangles, the obstacles, the
// settings (float bit patterns, so any change at all shows).
uint64_t inputHash(const BuildInput& input, const NavMeshBuildSettings& s);

enum class BakeRead {
    Loaded,   // mesh holds the baked mesh
    Missing,  // no file
    Stale,    // made from other inputs or by another format version
    Broken,   // not a bake, truncated or refused by Detour (problem says why)
};

struct BakeResult {
    BakeRead state = BakeRead::Missing;
    NavMeshPtr mesh;
    int tiles = 0, polygons = 0;
    std::string problem;
};

BakeResult readBake(const std::filesystem::path& file, uint64_t hash);
// One mesh of a bake: its hash and tiles, as writeBake puts them in the file.
std::vector<unsigned char> bakeEntry(const dtNavMesh& mesh, uint64_t hash);
// Writes the meshes (via a temporary file, so a failed write leaves the old bake as it was).
// False with `problem` set when it cannot.
bool writeBake(const std::filesystem::path& file,
               const std::vector<std::vector<unsigned char>>& entries, std::string& problem);

}  // namespace tr::navigation_detail

// Reading and writing baked navigation meshes.

#include "platform/navigation/navmesh_bake.h"

#include <DetourAlloc.h>
// The checksum's hash, compiled in here (Debian's libxxhash-dev).
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace tr::navigation_detail {

namespace {

namespace fs = std::filesystem;

// Eight characters with no terminating zero, so the magic is written and compared by sizeof, not
// as a C string.
constexpr char kMagic[8] = {'T', 'R', 'N', 'A', 'V', 'M', 'S', 'H'};

// Values go in as their in-memory bytes with nothing between them, so the order of the add calls
// is the format itself: readBake must get the same types in the same order. inputHash uses it too,
// as a buffer to hash.
struct Writer {
    std::vector<unsigned char> out;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n);
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    // Overload resolution prefers this to the template for a vec3, so exactly three floats go in,
    // in the order x, y, z.
    void add(const glm::vec3& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
};

// Reads the file in place: a scene's bake holds every level's mesh, and a load wants one.
struct Reader {
    std::ifstream& in;
    uint64_t size = 0;  // of the file
    uint64_t at = 0;
    // Cannot wrap below zero: bytes() and seek() check against the size before they move `at`.
    uint64_t left() const { return size - at; }
    bool bytes(void* p, uint64_t n) {
        if (left() < n) return false;
        if (!in.read(static_cast<char*>(p), static_cast<std::streamsize>(n))) return false;
        at += n;
        return true;
    }
    template <class T>
    bool get(T& v) {
        return bytes(&v, sizeof v);
    }
    // An absolute position. Seeking to the size itself is allowed, as skipping the last mesh ends
    // there.
    bool seek(uint64_t to) {
        if (to > size || !in.seekg(static_cast<std::streamoff>(to))) return false;
        at = to;
        return true;
    }
};

// The wanted mesh, once read and its checksum checked.
struct MemReader {
    const std::vector<unsigned char>& in;
    size_t at = 0;
    size_t left() const { return in.size() - at; }
    // Returns false without copying or advancing when fewer than n bytes are left.
    bool bytes(void* p, size_t n) {
        if (left() < n) return false;
        std::memcpy(p, in.data() + at, n);
        at += n;
        return true;
    }
    template <class T>
    bool get(T& v) {
        return bytes(&v, sizeof v);
    }
};

// Over a whole mesh (some 400 KB for the gameplay scene's biggest) at every load: XXH3 reads it
// at memory speed, where FNV-1a's byte at a time took half a millisecond.
uint64_t checksum(const unsigned char* p, size_t n) {
    return XXH3_64bits(p, n);
}

// The result carries no mesh. A caller that was half way through one drops its own BakeResult on
// return, and NavMeshPtr then frees the mesh with the tiles already added.
BakeResult broken(std::string why) {
    BakeResult r;
    r.state = BakeRead::Broken;
    r.problem = std::move(why);
    return r;
}

}  // namespace

// The inputs are laid out in a buffer and hashed at once (some 40 KB for the gameplay scene).
uint64_t inputHash(const BuildInput& input, const NavMeshBuildSettings& s) {
    Writer h;
    // Each list is preceded by its count, so a value cannot move from one list to the next and
    // leave the same bytes. This counts corners, not triangles: two triangles give 6.
    h.add(static_cast<uint64_t>(input.triangles.size()));
    h.bytes(input.triangles.data(), input.triangles.size() * sizeof(glm::vec3));
    h.add(static_cast<uint64_t>(input.obstacles.size()));
    for (const auto& o : input.obstacles) {
        h.add(static_cast<uint64_t>(o.footprint.size()));
        for (const auto& p : o.footprint) h.add(p);
        h.add(o.bottom);
        h.add(o.top);
        h.add(static_cast<uint8_t>(o.cylinder));
        h.add(o.base);
        h.add(o.radius);
    }
    // The order is part of the hash, and so is the set of fields: a build setting left out here
    // could change without making old bakes stale.
    for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentSlope, s.cellSize,
                    s.cellHeight, s.minRegionArea})
        h.add(f);
    h.add(static_cast<int32_t>(s.tileSize));
    return XXH3_64bits(h.out.data(), h.out.size());
}

// Walks the mesh headers in the file to find `hash`, reads that one mesh into memory, checks its
// checksum and only then rebuilds the Detour mesh tile by tile. A mesh is returned only with the
// state Loaded.
BakeResult readBake(const fs::path& file, uint64_t hash) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    std::ifstream f(file, std::ios::binary);
    const uintmax_t fileSize = fs::file_size(file, ec);
    if (!f || ec) return broken("cannot be read");
    Reader r{f, fileSize};
    char magic[sizeof kMagic];
    uint32_t version = 0, meshes = 0;
    if (!r.bytes(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
        return broken("not a baked navigation mesh");
    if (!r.get(version)) return broken("truncated in its header");
    // Tested before anything further is read, since another version may lay out the rest
    // differently.
    if (version != kBakeVersion) {
        BakeResult res;
        res.state = BakeRead::Stale;
        res.problem = "made by format version " + std::to_string(version) + ", not " +
                      std::to_string(kBakeVersion);
        return res;
    }
    if (!r.get(meshes)) return broken("truncated in its header");
    // Every mesh's extent is checked, the wanted one read.
    uint64_t wanted = 0, wantedSize = 0, wantedSum = 0;
    bool found = false;
    for (uint32_t m = 0; m < meshes; ++m) {
        uint64_t stored = 0, size = 0, sum = 0;
        // Because size is at most what is left, the r.at + size below can neither overflow nor
        // pass the end of the file.
        if (!r.get(stored) || !r.get(size) || !r.get(sum) || size > r.left())
            return broken("truncated at mesh " + std::to_string(m));
        // The first match wins if a hash occurs twice. The magic, version and count take 16 bytes
        // and a mesh's three numbers 24, so the first mesh's data starts at 40; with a size of
        // 1000 the next header is at 1040.
        if (stored == hash && !found) {
            found = true;
            wanted = r.at;
            wantedSize = size;
            wantedSum = sum;
        }
        if (!r.seek(r.at + size)) return broken("cannot be read");
    }
    if (r.at != r.size) return broken("has bytes after its last mesh");
    if (!found) {
        BakeResult res;
        res.state = BakeRead::Stale;
        res.problem = "made from other geometry or settings";
        return res;
    }
    // The allocation is bounded by the file's length, as wantedSize was checked against it in the
    // loop.
    std::vector<unsigned char> data(static_cast<size_t>(wantedSize));
    if (!r.seek(wanted) || !r.bytes(data.data(), wantedSize)) return broken("cannot be read");
    // Detour trusts its tile data; a changed byte must not reach it.
    if (checksum(data.data(), data.size()) != wantedSum)
        return broken("its checksum does not match");
    MemReader m{data};
    uint32_t tiles = 0;
    dtNavMeshParams params{};
    if (!m.get(tiles) || !m.get(params)) return broken("truncated in a mesh header");
    if (tiles == 0 || params.maxTiles <= 0 || static_cast<int>(tiles) > params.maxTiles)
        return broken("holds " + std::to_string(tiles) + " tiles for a mesh of " +
                      std::to_string(params.maxTiles));
    BakeResult res;
    res.mesh.reset(dtAllocNavMesh());
    if (!res.mesh || dtStatusFailed(res.mesh->init(&params)))
        return broken("its mesh parameters are refused");
    for (uint32_t i = 0; i < tiles; ++i) {
        uint64_t ref = 0;
        int32_t size = 0;
        if (!m.get(ref) || !m.get(size) || size <= 0 || static_cast<uint64_t>(size) > m.left())
            return broken("truncated at tile " + std::to_string(i));
        // The header is copied out of the tile below, so the tile must be at least that long.
        if (static_cast<size_t>(size) < sizeof(dtMeshHeader))
            return broken("tile " + std::to_string(i) + " is not Detour tile data");
        // Taken from Detour's allocator because the mesh will free it with dtFree, as
        // DT_TILE_FREE_DATA asks.
        auto* tile = static_cast<unsigned char*>(dtAlloc(static_cast<size_t>(size), DT_ALLOC_PERM));
        if (!tile) return broken("out of memory");
        // Cannot fail: the size was checked against left() above.
        m.bytes(tile, static_cast<size_t>(size));
        dtMeshHeader header{};
        std::memcpy(&header, tile, sizeof header);
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
            dtFree(tile);
            return broken("tile " + std::to_string(i) + " is not Detour tile data");
        }
        // Passing the stored reference puts the tile back in its old slot with its old salt, so
        // polygon references come out as in the baked mesh. The mesh owns the data only once this
        // succeeds; after a failure it must be freed here.
        if (dtStatusFailed(res.mesh->addTile(tile, size, DT_TILE_FREE_DATA,
                                             static_cast<dtTileRef>(ref), nullptr))) {
            dtFree(tile);
            return broken("tile " + std::to_string(i) + " is refused by the mesh");
        }
        ++res.tiles;
        res.polygons += header.polyCount;
    }
    if (m.left() != 0) return broken("has bytes after its last tile");
    res.state = BakeRead::Loaded;
    return res;
}

std::vector<unsigned char> bakeEntry(const dtNavMesh& mesh, uint64_t hash) {
    Writer w;
    w.add(hash);
    w.add(uint64_t{0});  // the size and checksum, filled in below
    w.add(uint64_t{0});
    uint32_t tiles = 0;
    // Unused slots are skipped. The condition must match that of the loop below, or the count
    // would disagree with the tiles that follow.
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0) ++tiles;
    w.add(tiles);
    w.add(*mesh.getParams());
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        w.add(static_cast<uint64_t>(mesh.getTileRef(t)));
        w.add(static_cast<int32_t>(t->dataSize));
        w.bytes(t->data, static_cast<size_t>(t->dataSize));
    }
    // The hash, size and checksum, 24 bytes, are not covered by the size or the checksum: an entry
    // of 1024 bytes stores a size of 1000. The size goes in at byte 8 and the checksum at byte 16.
    constexpr size_t head = 3 * sizeof(uint64_t);
    const uint64_t size = w.out.size() - head;
    const uint64_t sum = checksum(w.out.data() + head, static_cast<size_t>(size));
    std::memcpy(w.out.data() + sizeof(uint64_t), &size, sizeof size);
    std::memcpy(w.out.data() + 2 * sizeof(uint64_t), &sum, sizeof sum);
    return w.out;
}

bool writeBake(const fs::path& file, const std::vector<std::vector<unsigned char>>& entries,
               std::string& problem) {
    Writer w;
    w.bytes(kMagic, sizeof kMagic);
    w.add(kBakeVersion);
    w.add(static_cast<uint32_t>(entries.size()));
    // Entries go in unchanged, as bakeEntry has already put the hash, size and checksum in front
    // of each.
    for (const auto& e : entries) w.bytes(e.data(), e.size());
    std::error_code ec;
    // An error here is not looked at: if the folder is missing, opening the file below fails and
    // reports it.
    fs::create_directories(file.parent_path(), ec);
    // Appended to the whole name, so the temporary file lies in the same folder and the rename
    // stays within one file system.
    const fs::path temp = fs::path(file).concat(".part");
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(w.out.data()),
                static_cast<std::streamsize>(w.out.size()));
        if (!f) {
            problem = "cannot be written";
            fs::remove(temp, ec);
            return false;
        }
    }
    // The stream was closed at the end of the block above, so the file is no longer open when it
    // is renamed over the old bake.
    fs::rename(temp, file, ec);
    if (ec) {
        // The message is taken before the remove, which overwrites ec.
        problem = "cannot be written: " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace tr::navigation_detail

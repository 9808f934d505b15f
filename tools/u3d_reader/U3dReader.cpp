/*
 * Walks a U3D stream block by block, checks its structure and collects blocks, meshes, materials,
 * shaders and textures in a report. inspect() runs a Reader: run() calls block() for the framing,
 * block() calls body() for the fields, and a modifier chain calls block() again for the blocks
 * inside it. Faults become problem texts and reading goes on where the framing allows it. Names
 * declared and names referred to are gathered on the way and compared at the end. The File
 * Header's profile and the declarations steer how later blocks are read, so stream order matters.
 */
#include "tools/u3d_reader/U3dReader.h"

#include <QImage>
#include <QMap>
#include <QSet>
#include <QVariant>

#include <cstring>
#include <stdexcept>

namespace u3dinspect {

namespace {

// Block types as stored in the header. New Object Type, Point Set, Line Set, CLOD Progressive and
// Bone Weight have a name in blockTypeName() but no case in body(), so they are reported as not
// read.
enum : std::uint32_t {
    kFileHeader = 0x00443355,
    kModifierChain = 0xFFFFFF14,
    kPriorityUpdate = 0xFFFFFF15,
    kNewObjectType = 0xFFFFFF16,
    kGroupNode = 0xFFFFFF21,
    kModelNode = 0xFFFFFF22,
    kLightNode = 0xFFFFFF23,
    kViewNode = 0xFFFFFF24,
    kClodDeclaration = 0xFFFFFF31,
    kPointSet = 0xFFFFFF36,
    kLineSet = 0xFFFFFF37,
    kClodBase = 0xFFFFFF3B,
    kClodProgressive = 0xFFFFFF3C,
    kAnimationModifier = 0xFFFFFF43,
    kBoneWeightModifier = 0xFFFFFF44,
    kShadingModifier = 0xFFFFFF45,
    kClodModifier = 0xFFFFFF46,
    kLightResource = 0xFFFFFF51,
    kViewResource = 0xFFFFFF52,
    kLitTextureShader = 0xFFFFFF53,
    kMaterialResource = 0xFFFFFF54,
    kTextureDeclaration = 0xFFFFFF55,
    kMotionResource = 0xFFFFFF56,
    kTextureContinuation = 0xFFFFFF5C,
};

// Thrown when a block's data cannot be read further. block() catches it, so one bad body costs
// only the rest of that block.
struct ParseError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Rounds up to a multiple of 4: 13 becomes 16, and 16 stays 16.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

// Reads little-endian fields of one block's data; running past its end throws ParseError.
class Cursor
{
public:
    // Begin and end are offsets in the whole stream, not in the block; pad() and the nested blocks
    // of chain() depend on that. The bytes are held by reference and must outlive the cursor.
    Cursor(const QByteArray &bytes, std::size_t begin, std::size_t end)
        : m_bytes(bytes)
        , m_pos(begin)
        , m_end(end)
    { }

    // Reads up to 8 bytes, lowest first: 2C 01 gives 0x2C + 1 * 256 = 300.
    std::uint64_t uint(int size)
    {
        need(std::size_t(size));
        std::uint64_t value = 0;
        // The cast to uint8 comes before the widening; a signed char of 0x80 or more would
        // otherwise fill the upper bits with ones.
        for (int i = 0; i < size; ++i)
            value |= std::uint64_t(std::uint8_t(m_bytes[int(m_pos) + i])) << (8 * i);
        m_pos += std::size_t(size);
        return value;
    }
    std::uint8_t u8() { return std::uint8_t(uint(1)); }
    std::uint16_t u16() { return std::uint16_t(uint(2)); }
    std::uint32_t u32() { return std::uint32_t(uint(4)); }
    std::uint64_t u64() { return uint(8); }
    float f32()
    {
        // Copying the bits gives the float without reading an integer through a float pointer.
        const std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Components in stream order (a constructor's arguments may be read in any order).
    glm::vec3 vec3()
    {
        glm::vec3 v;
        for (int i = 0; i < 3; ++i)
            v[i] = f32();
        return v;
    }
    glm::vec4 vec4()
    {
        glm::vec4 v;
        for (int i = 0; i < 4; ++i)
            v[i] = f32();
        return v;
    }
    // Skips floats the report does not use; each is still read, so missing data throws.
    void floats(int count)
    {
        for (int i = 0; i < count; ++i)
            f32();
    }
    QString string()
    {
        // The 16-bit length counts bytes, not characters: 03 00 61 62 63 is "abc".
        const std::uint16_t size = u16();
        return QString::fromUtf8(take(size));
    }
    QByteArray take(std::size_t size)
    {
        need(size);
        const QByteArray part = m_bytes.mid(int(m_pos), int(size));
        m_pos += size;
        return part;
    }
    // Zero bytes up to the next multiple of 4 of the stream offset; false when one is not 0.
    bool pad()
    {
        bool zero = true;
        // u8() stands first so that the byte is consumed even after a nonzero one was found; the
        // other way round, the loop would not advance. From offset 14 it reads bytes 14 and 15.
        while (m_pos % 4 != 0)
            zero = u8() == 0 && zero;
        return zero;
    }
    std::size_t pos() const { return m_pos; }
    std::size_t left() const { return m_end - m_pos; }
    // Takes a stream offset without a check. Callers must stay at or before the end, since left()
    // and need() subtract unsigned values.
    void seek(std::size_t pos) { m_pos = pos; }

private:
    void need(std::size_t size) const
    {
        // Compares with what is left and does not add to the position, so a huge size cannot wrap
        // around and pass.
        if (size > m_end - m_pos)
            throw ParseError("data ends inside a field");
    }

    const QByteArray &m_bytes;
    std::size_t m_pos;
    std::size_t m_end;
};

// What a CLOD declaration promised. clodBase() needs it both to check the counts and to know how
// many indices each face corner has.
struct sDeclaredMesh
{
    std::uint32_t attributes = 0;
    std::uint32_t faces = 0, positions = 0, normals = 0, diffuse = 0, specular = 0, uvs = 0;
    std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> shadings; // attrs, dims
    // Range of the resolution, in positions; the base mesh must bring exactly the minimum.
    std::uint32_t minimum = 0, maximum = 0;
    // Set when the base mesh arrives, so finish() can report meshes that never got one.
    bool continued = false;
};

// The two vectors run in parallel: entry i of continuations counts the data blocks seen for image
// i.
struct sDeclaredTexture
{
    std::uint32_t width = 0, height = 0;
    std::vector<std::pair<std::uint8_t, std::uint32_t>> images; // compression, byte count
    std::vector<int> continuations; // per image
};

// A name that must be declared somewhere in the stream.
struct sReference
{
    QString kind; // "model resource", "shader" ...
    QString name;
    QString from;
};

// Reads one stream once: run() moves the report out, so a Reader is not to be run again.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes)
        : m_bytes(bytes)
    { }

    sReport run()
    {
        const std::size_t size = std::size_t(m_bytes.size());
        std::size_t at = 0;
        // A block header is three 32-bit fields, 12 bytes; a shorter stream cannot hold even one.
        if (size < 12) {
            problem(QStringLiteral("stream of %1 bytes holds no block").arg(size));
            return std::move(m_report);
        }
        while (at < size) {
            // A top-level block has depth 0, no chain type (-1) and an expected chain index of 0.
            const std::size_t next = block(at, size, 0, -1, 0);
            // Broken framing ends the loop, but finish() still runs, so missing declarations are
            // reported for what was read.
            if (next == 0)
                break;
            at = next;
        }
        finish();
        return std::move(m_report);
    }

private:
    void problem(const QString &text) { m_report.problems << text; }

    // Reads the block at `at` (inside [at, limit)); returns the offset after its padding, or 0
    // when the framing is broken and reading cannot go on.
    std::size_t block(std::size_t at, std::size_t limit, int depth, int chainType, int chainIndex)
    {
        if (at % 4 != 0)
            problem(QStringLiteral("block at %1 does not start on a multiple of 4").arg(at));
        if (limit - at < 12) {
            problem(QStringLiteral("%1 bytes at %2 are too short for a block header")
                        .arg(limit - at)
                        .arg(at));
            // 0 can stand for failure because a block that was read ends at least 12 bytes after
            // its start.
            return 0;
        }
        Cursor head(m_bytes, at, limit);
        sBlock b;
        b.offset = at;
        b.type = head.u32();
        b.dataSize = head.u32();
        b.metaSize = head.u32();
        b.depth = depth;
        // Data and metadata are each padded to 4 bytes, and the sizes do not count the padding.
        // With at = 36, 30 data and 5 metadata bytes: data 48 to 78, metadata 80 to 85, next block
        // at 88.
        const std::size_t dataStart = at + 12;
        const std::size_t dataEnd = dataStart + b.dataSize;
        const std::size_t metaStart = align4(dataEnd);
        const std::size_t metaEnd = metaStart + b.metaSize;
        const std::size_t next = align4(metaEnd);
        const QString label = QStringLiteral("%1 at %2").arg(blockTypeName(b.type)).arg(at);
        // Checked before any byte of the data is touched; without valid sizes the next block
        // cannot be found either.
        if (dataEnd > limit || metaEnd > limit) {
            problem(QStringLiteral("%1: sizes (data %2, metadata %3) run past the end (%4)")
                        .arg(label)
                        .arg(b.dataSize)
                        .arg(b.metaSize)
                        .arg(limit));
            return 0;
        }
        // Missing padding after the last block is only reported; the return value is then cut to
        // the limit.
        if (next > limit)
            problem(QStringLiteral("%1: the stream ends inside its padding").arg(label));
        // Covers the padding between data and metadata, such as bytes 78 and 79 for data ending at
        // 78. The metadata itself is skipped.
        for (std::size_t p = dataEnd; p < std::min(metaStart, limit); ++p) {
            if (m_bytes[int(p)] != 0)
                problem(QStringLiteral("%1: padding byte at %2 is not 0").arg(label).arg(p));
        }
        if (at == 0 && b.type != kFileHeader)
            problem(QStringLiteral("the stream does not start with a File Header"));
        if (at != 0 && b.type == kFileHeader)
            problem(QStringLiteral("%1: a second File Header").arg(label));

        // The block is kept as an index because nested blocks are appended to the same vector,
        // which may move its elements. It is added before its body is read, so a body that fails
        // still shows in the report.
        const std::size_t index = m_report.blocks.size();
        m_report.blocks.push_back(b);
        Cursor data(m_bytes, dataStart, dataEnd);
        try {
            body(index, data, depth, chainType, chainIndex);
            // A body has to consume its data exactly; a rest means that the layout read here and
            // the stored one differ.
            if (data.left() != 0) {
                problem(QStringLiteral("%1 '%2': %3 bytes left over")
                            .arg(label, m_report.blocks[index].name)
                            .arg(data.left()));
            }
        } catch (const ParseError &e) {
            problem(QStringLiteral("%1 '%2': %3")
                        .arg(label, m_report.blocks[index].name, QString::fromUtf8(e.what())));
        }
        // The next offset comes from the header's sizes and not from the cursor, so a failed body
        // does not disturb the blocks after it.
        return std::min(next, limit);
    }

    void field(std::size_t index, const QString &key, const QVariant &value)
    {
        m_report.blocks[index].fields << QStringLiteral("%1=%2").arg(key, value.toString());
    }

    // Reads the fields of one block by its type. Fields the report does not use are still read,
    // since the later ones are found only by their order. Whoever gives up early moves the cursor
    // to the end, or block() would report the rest as left over.
    void body(std::size_t index, Cursor &c, int depth, int chainType, int chainIndex)
    {
        const std::uint32_t type = m_report.blocks[index].type;
        // Valid only until another block is added. chain() adds blocks, so after it this reference
        // must not be used; the check below the switch reads it for declaration types only, and a
        // chain is not one.
        QString &name = m_report.blocks[index].name;
        if (depth > 0 && !isDeclaration(type))
            problem(QStringLiteral("%1 inside a modifier chain").arg(blockTypeName(type)));
        switch (type) {
        case kFileHeader: {
            // Declarators are initialised from left to right, so major is read before minor.
            const std::uint16_t major = c.u16(), minor = c.u16();
            m_profile = c.u32();
            const std::uint32_t declarationSize = c.u32();
            m_report.declaredFileSize = c.u64();
            const std::uint32_t encoding = c.u32();
            // With this profile bit set, 8 more bytes follow the encoding.
            if (m_profile & 0x8)
                c.u64();
            field(index, "version", QStringLiteral("%1.%2").arg(major).arg(minor));
            field(index, "profile", m_profile);
            field(index, "declarationSize", declarationSize);
            // QVariant takes qulonglong; where uint64_t is unsigned long, the call would be
            // ambiguous without the cast.
            field(index, "fileSize", qulonglong(m_report.declaredFileSize));
            field(index, "encoding", encoding);
            if (m_report.declaredFileSize != std::uint64_t(m_bytes.size()))
                problem(QStringLiteral("file size field says %1, the stream has %2 bytes")
                            .arg(m_report.declaredFileSize)
                            .arg(m_bytes.size()));
            if (encoding != 106)
                problem(QStringLiteral("character encoding %1 is not UTF-8 (106)").arg(encoding));
            // Compressed mesh bases and motion keys are skipped later on the same bit.
            if (!(m_profile & 0x4))
                problem(QStringLiteral("profile %1 uses compression, which is not read")
                            .arg(m_profile));
            // The header block alone takes 36 bytes: 12 for the block header and 24 for the fields
            // without the optional 8.
            if (declarationSize < 36 || declarationSize > std::uint64_t(m_bytes.size()))
                problem(QStringLiteral("declaration size %1 out of range").arg(declarationSize));
            break;
        }
        case kPriorityUpdate: {
            const std::uint32_t priority = c.u32();
            field(index, "priority", priority);
            // Priorities may repeat or rise but not fall. Each is compared with the one just
            // before: in 5, 3, 4 only the 3 is reported.
            if (priority < m_priority)
                problem(QStringLiteral("priority %1 after %2").arg(priority).arg(m_priority));
            m_priority = priority;
            break;
        }
        case kModifierChain:
            chain(index, c, depth);
            break;
        case kGroupNode:
        case kModelNode:
        case kLightNode:
        case kViewNode:
            node(index, c, type);
            break;
        case kClodDeclaration:
            clodDeclaration(index, c);
            break;
        case kClodBase:
            clodBase(index, c);
            break;
        case kShadingModifier: {
            name = c.string();
            chainPosition(index, c.u32(), chainIndex);
            c.u32();
            const std::uint32_t lists = c.u32();
            // Counts are not checked beforehand: each pass reads from the block, so one that is
            // too large ends in a ParseError where the data ends.
            for (std::uint32_t l = 0; l < lists; ++l) {
                const std::uint32_t shaders = c.u32();
                for (std::uint32_t s = 0; s < shaders; ++s)
                    refer("shader", c.string(), name);
            }
            field(index, "lists", lists);
            break;
        }
        case kAnimationModifier: {
            name = c.string();
            chainPosition(index, c.u32(), chainIndex);
            c.u32();
            c.f32();
            const std::uint32_t motions = c.u32();
            // Each motion is a name, an integer and two floats; the names are checked in finish().
            for (std::uint32_t m = 0; m < motions; ++m) {
                refer("motion", c.string(), name);
                c.u32();
                c.floats(2);
            }
            c.f32();
            field(index, "motions", motions);
            break;
        }
        case kClodModifier:
            name = c.string();
            chainPosition(index, c.u32(), chainIndex);
            c.u32();
            c.floats(2);
            break;
        case kLightResource:
            name = c.string();
            declare("light resource", name);
            c.u32();
            c.u8();
            c.floats(4 + 3 + 2);
            break;
        case kViewResource: {
            name = c.string();
            declare("view resource", name);
            const std::uint32_t passes = c.u32();
            for (std::uint32_t p = 0; p < passes; ++p) {
                const QString root = c.string();
                // An empty root names no node, so there is nothing to look up.
                if (!root.isEmpty())
                    refer("node", root, name);
                c.u32();
                c.u32();
                c.floats(4 + 2);
            }
            field(index, "passes", passes);
            break;
        }
        case kLitTextureShader:
            shader(index, c);
            break;
        case kMaterialResource: {
            sMaterial m;
            m.name = name = c.string();
            declare("material", name);
            c.u32();
            m.ambient = c.vec3();
            m.diffuse = c.vec3();
            // Seven floats lie between the diffuse colour and the opacity; skipping another number
            // would give a wrong opacity.
            c.floats(6 + 1);
            m.opacity = c.f32();
            m_report.materials.push_back(m);
            break;
        }
        case kTextureDeclaration:
            textureDeclaration(index, c);
            break;
        case kTextureContinuation:
            textureContinuation(index, c);
            break;
        case kMotionResource: {
            name = c.string();
            declare("motion", name);
            const std::uint32_t tracks = c.u32();
            c.floats(2);
            for (std::uint32_t t = 0; t < tracks; ++t) {
                c.string();
                const std::uint32_t keys = c.u32();
                c.floats(2);
                // Without bit 0x4 the keys are compressed and their length is unknown here, so
                // reading stops after the first track's header and the block gets no "tracks"
                // field.
                if (!(m_profile & 0x4)) {
                    c.seek(c.pos() + c.left());
                    return;
                }
                // An uncompressed key is 11 floats, 44 bytes.
                for (std::uint32_t k = 0; k < keys; ++k)
                    c.floats(11);
            }
            field(index, "tracks", tracks);
            break;
        }
        default:
            problem(QStringLiteral("%1 at %2 is not read")
                        .arg(blockTypeName(type))
                        .arg(m_report.blocks[index].offset));
            // Moves to the end so that the unread data is not reported a second time as left over.
            c.seek(c.pos() + c.left());
            break;
        }
        // In a chain of type 0 each named declaration must carry the chain's name. For the other
        // types only the first block's name is checked, by firstInChain().
        if (depth > 0 && isDeclaration(type) && !name.isEmpty() && name != m_chainName
            && chainType == 0)
            problem(QStringLiteral("%1 '%2' in the chain '%3' has another name")
                        .arg(blockTypeName(type), name, m_chainName));
    }

    // Types that may stand inside a modifier chain. Continuations and chains are not among them,
    // so body() reports them at any depth above 0.
    static bool isDeclaration(std::uint32_t type)
    {
        switch (type) {
        case kGroupNode:
        case kModelNode:
        case kLightNode:
        case kViewNode:
        case kClodDeclaration:
        case kPointSet:
        case kLineSet:
        case kAnimationModifier:
        case kBoneWeightModifier:
        case kShadingModifier:
        case kClodModifier:
        case kLightResource:
        case kViewResource:
        case kLitTextureShader:
        case kMaterialResource:
        case kTextureDeclaration:
        case kMotionResource:
            return true;
        default:
            return false;
        }
    }

    // Records the stored index and compares it with the block's place, counted from 0: the third
    // block of a chain must say 2. A negative expected value turns the check off.
    void chainPosition(std::size_t index, std::uint32_t stored, int expected)
    {
        field(index, "chainIndex", stored);
        if (expected >= 0 && stored != std::uint32_t(expected))
            problem(
                QStringLiteral("%1 '%2' has chain index %3 at position %4 of its chain")
                    .arg(blockTypeName(m_report.blocks[index].type), m_report.blocks[index].name)
                    .arg(stored)
                    .arg(expected));
    }

    void chain(std::size_t index, Cursor &c, int depth)
    {
        // A copy, not a reference into the report, because the name is still needed after nested
        // blocks have been added.
        const QString name = c.string();
        m_report.blocks[index].name = name;
        const std::uint32_t type = c.u32();
        const std::uint32_t attributes = c.u32();
        // Each attribute bit adds optional floats before the padding: attributes 3 means 4 + 6
        // floats, 40 bytes. They must be consumed for the count to be read from the right place.
        if (attributes & 1)
            c.floats(4);
        if (attributes & 2)
            c.floats(6);
        // The name can have any length, so padding brings the count back to a multiple of 4. For
        // data starting on such a multiple, a 5-byte name takes 7 bytes and the two integers 8: 15
        // in all, so one byte of padding.
        if (!c.pad())
            problem(QStringLiteral("Modifier Chain '%1': padding is not 0").arg(name));
        const std::uint32_t count = c.u32();
        field(index, "type", type);
        field(index, "count", count);
        if (depth > 0)
            problem(QStringLiteral("Modifier Chain '%1' inside a chain").arg(name));
        if (type > 2)
            problem(QStringLiteral("Modifier Chain '%1': unknown type %2").arg(name).arg(type));
        // The nested blocks lie in this block's data. Offsets are those of the stream, so block()
        // can read them directly, with the chain's end as its limit.
        std::size_t at = c.pos();
        const std::size_t end = at + c.left();
        for (std::uint32_t i = 0; i < count; ++i) {
            // The declared count is larger than the data holds; i blocks were read so far.
            if (at >= end) {
                problem(QStringLiteral("Modifier Chain '%1' declares %2 blocks and holds %3")
                            .arg(name)
                            .arg(count)
                            .arg(i));
                break;
            }
            // Set again for each block, because a nested chain overwrites it.
            m_chainName = name;
            // The index the nested block will get. If its framing is broken nothing is added, and
            // the size check below keeps firstInChain() from reading past the vector.
            const std::size_t first = m_report.blocks.size();
            at = block(at, end, depth + 1, int(type), int(i));
            if (first < m_report.blocks.size() && i == 0)
                firstInChain(name, type, m_report.blocks[first]);
            // A broken nested block gives up the rest of this chain only; the stream goes on after
            // the chain.
            if (at == 0) {
                at = end;
                break;
            }
        }
        // Puts the cursor behind the last nested block, so bytes beyond the declared count are
        // reported as left over.
        c.seek(at);
    }

    void firstInChain(const QString &chainName, std::uint32_t type, const sBlock &first)
    {
        // Type 0 must start with a node, type 1 with a mesh, point set or line set, and type 2
        // with a texture. A type above 2, already reported by chain(), is held to the texture rule
        // too.
        const bool fits = type == 0 ? (first.type == kGroupNode || first.type == kModelNode
                              || first.type == kLightNode || first.type == kViewNode)
            : type == 1
            ? (first.type == kClodDeclaration || first.type == kPointSet || first.type == kLineSet)
            : first.type == kTextureDeclaration;
        if (!fits)
            problem(QStringLiteral("Modifier Chain '%1' of type %2 starts with a %3")
                        .arg(chainName)
                        .arg(type)
                        .arg(blockTypeName(first.type)));
        if (first.name != chainName)
            problem(
                QStringLiteral("Modifier Chain '%1' holds '%2' first").arg(chainName, first.name));
    }

    // Reads the part common to the four node types, then what is special to each. A group node
    // ends after its parents; the others name a resource of their own kind.
    void node(std::size_t index, Cursor &c, std::uint32_t type)
    {
        QString &name = m_report.blocks[index].name;
        name = c.string();
        declare("node", name);
        const std::uint32_t parents = c.u32();
        for (std::uint32_t p = 0; p < parents; ++p) {
            // An empty parent name refers to no node. The 16 floats after it are there in either
            // case.
            const QString parent = c.string();
            if (!parent.isEmpty())
                refer("node", parent, name);
            c.floats(16);
        }
        field(index, "parents", parents);
        if (type == kGroupNode)
            return;
        const QString resource = c.string();
        field(index, "resource", resource);
        if (type == kModelNode) {
            refer("model resource", resource, name);
            field(index, "visibility", c.u32());
        } else if (type == kLightNode) {
            refer("light resource", resource, name);
        } else {
            refer("view resource", resource, name);
            const std::uint32_t attributes = c.u32();
            c.floats(2);
            // The attributes decide how many floats stand here: one for 0x2, three for 0xC,
            // otherwise one, recorded as "fov". Bit 0x2 wins when both are set.
            if (attributes & 0x2)
                c.f32();
            else if (attributes & 0xC)
                c.floats(3);
            else
                field(index, "fov", c.f32());
            c.floats(4);
            // Two lists with the same layout follow each other, and each entry names a texture.
            for (int list = 0; list < 2; ++list) {
                const std::uint32_t count = c.u32();
                for (std::uint32_t i = 0; i < count; ++i) {
                    refer("texture", c.string(), name);
                    c.floats(4);
                    c.u32();
                    c.u32();
                    c.floats(2);
                }
            }
        }
    }

    void clodDeclaration(std::size_t index, Cursor &c)
    {
        QString &name = m_report.blocks[index].name;
        name = c.string();
        declare("model resource", name);
        // The generator has to be the first in its chain, so the expected index is 0 whatever
        // place it was found in.
        chainPosition(index, c.u32(), 0);
        sDeclaredMesh d;
        d.attributes = c.u32();
        d.faces = c.u32();
        d.positions = c.u32();
        d.normals = c.u32();
        d.diffuse = c.u32();
        d.specular = c.u32();
        d.uvs = c.u32();
        const std::uint32_t shadings = c.u32();
        // Each shading lists one dimension per texture layer. The number of layers is what counts
        // later: each face corner has one index for each.
        for (std::uint32_t s = 0; s < shadings; ++s) {
            const std::uint32_t attributes = c.u32();
            const std::uint32_t layers = c.u32();
            std::vector<std::uint32_t> dims;
            for (std::uint32_t l = 0; l < layers; ++l)
                dims.push_back(c.u32());
            c.u32();
            d.shadings.emplace_back(attributes, dims);
        }
        d.minimum = c.u32();
        d.maximum = c.u32();
        c.u32();
        c.u32();
        c.u32();
        c.floats(5 + 3);
        const std::uint32_t bones = c.u32();
        // The layout after a bone count above 0 is not read, so the rest is skipped; the mesh
        // stays declared with the counts above.
        if (bones > 0) {
            problem(QStringLiteral("CLOD mesh '%1': bones are not read").arg(name));
            c.seek(c.pos() + c.left());
        }
        field(index, "faces", d.faces);
        field(index, "positions", d.positions);
        field(index, "shadings", shadings);
        field(index, "resolution", QStringLiteral("%1..%2").arg(d.minimum).arg(d.maximum));
        // The resolutions must satisfy minimum <= maximum <= positions.
        if (d.minimum > d.maximum || d.maximum > d.positions)
            problem(QStringLiteral("CLOD mesh '%1': resolutions %2..%3 for %4 positions")
                        .arg(name)
                        .arg(d.minimum)
                        .arg(d.maximum)
                        .arg(d.positions));
        // With 100..100 the base mesh is the whole mesh; with 50..100 the other positions would
        // come in later blocks.
        if (d.minimum < d.maximum)
            problem(QStringLiteral("CLOD mesh '%1' needs progressive continuations, not read")
                        .arg(name));
        // A second declaration of the same name replaces the first; declare() has already reported
        // it.
        m_meshes.insert(name, d);
    }

    // Reads the base mesh and checks it against its declaration, which must come earlier in the
    // stream: without its shadings the length of a face is unknown. A mesh whose faces cannot be
    // read through does not reach the report.
    void clodBase(std::size_t index, Cursor &c)
    {
        sBaseMesh mesh;
        QString &name = m_report.blocks[index].name;
        mesh.name = name = c.string();
        c.u32();
        const auto found = m_meshes.find(name);
        if (found == m_meshes.end()) {
            problem(
                QStringLiteral("CLOD Base Mesh Continuation '%1' has no declaration").arg(name));
            c.seek(c.pos() + c.left());
            return;
        }
        // A reference into the map, so the mark set below lasts until finish().
        sDeclaredMesh &d = found.value();
        if (d.continued)
            problem(QStringLiteral("CLOD mesh '%1' continued twice").arg(name));
        d.continued = true;
        // The mesh is already marked as continued, so a compressed one is skipped without also
        // being reported as missing its base.
        if (!(m_profile & 0x4)) {
            c.seek(c.pos() + c.left());
            return;
        }
        // The declarators are read from left to right, which is the order of the counts in the
        // stream.
        const std::uint32_t faces = c.u32(), positions = c.u32(), normals = c.u32(),
                            diffuse = c.u32(), specular = c.u32(), uvs = c.u32();
        mesh.declaredFaces = d.faces;
        mesh.declaredPositions = d.positions;
        mesh.minimumResolution = d.minimum;
        field(index, "faces", faces);
        field(index, "positions", positions);
        // Fewer elements than declared are accepted here; only a surplus is reported.
        const auto over = [&](const char *what, std::uint32_t count, std::uint32_t declared) {
            if (count > declared)
                problem(QStringLiteral("CLOD mesh '%1': %2 %3, declared %4")
                            .arg(name, QLatin1String(what))
                            .arg(count)
                            .arg(declared));
        };
        over("faces", faces, d.faces);
        over("positions", positions, d.positions);
        over("normals", normals, d.normals);
        over("diffuse colours", diffuse, d.diffuse);
        over("specular colours", specular, d.specular);
        over("texture coordinates", uvs, d.uvs);
        if (positions != d.minimum)
            problem(QStringLiteral("CLOD mesh '%1': base mesh has %2 positions, resolution %3")
                        .arg(name)
                        .arg(positions)
                        .arg(d.minimum));
        // Each counted element is at least 12 bytes: a broken count fails before allocating.
        if (std::uint64_t(positions) + normals + diffuse + specular + uvs + faces
            > c.left() / 12 + 1)
            throw ParseError("counts larger than the block");
        for (std::uint32_t i = 0; i < positions; ++i)
            mesh.positions.push_back(c.vec3());
        for (std::uint32_t i = 0; i < normals; ++i)
            mesh.normals.push_back(c.vec3());
        // Colours are four floats each and are not kept; only their counts serve, to check the
        // corner indices.
        c.floats(int(4 * (diffuse + specular)));
        for (std::uint32_t i = 0; i < uvs; ++i)
            mesh.uvs.push_back(c.vec4());
        // With bit 1 set the corners have no normal index, and those places in the face stay 0.
        const bool hasNormals = !(d.attributes & 1);
        int bad = 0;
        // Bad indices are counted and reported once for the mesh, not one by one; they are kept in
        // the faces as read.
        const auto checkIndex = [&](std::uint32_t value, std::uint32_t count) {
            if (value >= count)
                ++bad;
        };
        for (std::uint32_t f = 0; f < faces; ++f) {
            // Place 0 is the shading; corner k then has its position at 1 + 3k, normal at 2 + 3k
            // and texture coordinate at 3 + 3k. Corner 2 fills places 7, 8 and 9.
            std::array<std::uint32_t, 10> face {};
            const std::uint32_t shading = c.u32();
            face[0] = shading;
            // This throws where a bad corner index is only counted: the shading decides how many
            // indices follow, so the remaining faces could not be read.
            if (shading >= d.shadings.size()) {
                throw ParseError(QStringLiteral("face %1 has shading %2 of %3")
                                     .arg(f)
                                     .arg(shading)
                                     .arg(d.shadings.size())
                                     .toStdString());
            }
            const auto &[attributes, dims] = d.shadings[shading];
            for (int corner = 0; corner < 3; ++corner) {
                face[size_t(1 + 3 * corner)] = c.u32();
                checkIndex(face[size_t(1 + 3 * corner)], positions);
                if (hasNormals) {
                    face[size_t(2 + 3 * corner)] = c.u32();
                    checkIndex(face[size_t(2 + 3 * corner)], normals);
                }
                if (attributes & 1)
                    checkIndex(c.u32(), diffuse);
                if (attributes & 2)
                    checkIndex(c.u32(), specular);
                // All layers are read and checked, but a face keeps the index of the first one
                // only.
                for (size_t l = 0; l < dims.size(); ++l) {
                    const std::uint32_t uv = c.u32();
                    if (l == 0)
                        face[size_t(3 + 3 * corner)] = uv;
                    checkIndex(uv, uvs);
                }
            }
            mesh.faces.push_back(face);
        }
        if (bad > 0)
            problem(QStringLiteral("CLOD mesh '%1': %2 corner indices out of range")
                        .arg(name)
                        .arg(bad));
        m_report.meshes.push_back(std::move(mesh));
    }

    void shader(std::size_t index, Cursor &c)
    {
        sShader s;
        QString &name = m_report.blocks[index].name;
        s.name = name = c.string();
        declare("shader", name);
        c.u32();
        c.f32();
        c.u32();
        c.u32();
        c.u32();
        s.channels = c.u32();
        c.u32();
        s.material = c.string();
        refer("material", s.material, name);
        for (int channel = 0; channel < 8; ++channel) {
            // A channel whose bit is clear takes no bytes at all: channels 5 means two records,
            // for channels 0 and 2.
            if (!(s.channels & (1u << channel)))
                continue;
            const QString texture = c.string();
            s.textures << texture;
            refer("texture", texture, name);
            c.f32();
            c.u8();
            c.u8();
            c.f32();
            c.u8();
            const float scale = c.f32();
            // Only the first texture present counts, whichever channel it is in. The report holds
            // the inverse of the stored value: 0.25 gives 4. A stored 0 would divide by zero, so
            // the default stays.
            if (s.textures.size() == 1 && scale != 0.0f)
                s.textureScaleU = 1.0f / scale;
            c.floats(31);
            c.u8();
        }
        field(index, "channels", s.channels);
        field(index, "material", s.material);
        m_report.shaders.push_back(s);
    }

    void textureDeclaration(std::size_t index, Cursor &c)
    {
        QString &name = m_report.blocks[index].name;
        name = c.string();
        declare("texture", name);
        sDeclaredTexture t;
        // Height comes before width in the stream.
        t.height = c.u32();
        t.width = c.u32();
        c.u8();
        const std::uint32_t images = c.u32();
        // The loop also stops when the data is used up, so a count that is too large leaves fewer
        // entries than it declares.
        for (std::uint32_t i = 0; i < images && c.left() > 0; ++i) {
            const std::uint8_t compression = c.u8();
            c.u8();
            const std::uint16_t attributes = c.u16();
            std::uint32_t bytes = 0;
            // With this bit the image is given by a list of URLs in place of a byte count, so the
            // declared size stays 0.
            if (attributes & 1) {
                const std::uint32_t urls = c.u32();
                for (std::uint32_t u = 0; u < urls; ++u)
                    c.string();
            } else {
                bytes = c.u32();
            }
            // Both vectors grow together, which lets one image number index either.
            t.images.emplace_back(compression, bytes);
            t.continuations.push_back(0);
        }
        field(index, "size", QStringLiteral("%1x%2").arg(t.width).arg(t.height));
        field(index, "images", images);
        m_textures.insert(name, t);
    }

    void textureContinuation(std::size_t index, Cursor &c)
    {
        QString &name = m_report.blocks[index].name;
        name = c.string();
        const std::uint32_t image = c.u32();
        // Everything after the image number is image data, so nothing can be left over in this
        // block.
        const QByteArray data = c.take(c.left());
        field(index, "image", image);
        field(index, "bytes", data.size());
        const auto found = m_textures.find(name);
        if (found == m_textures.end()) {
            problem(QStringLiteral("Texture Continuation '%1' has no declaration").arg(name));
            return;
        }
        sDeclaredTexture &t = found.value();
        // Has to come before the two lookups by image number below.
        if (image >= t.images.size()) {
            problem(QStringLiteral("Texture Continuation '%1': image %2 of %3")
                        .arg(name)
                        .arg(image)
                        .arg(t.images.size()));
            return;
        }
        ++t.continuations[image];
        const auto [compression, bytes] = t.images[image];
        if (std::uint32_t(data.size()) != bytes)
            problem(QStringLiteral("Texture '%1': %2 bytes, declared %3")
                        .arg(name)
                        .arg(data.size())
                        .arg(bytes));
        sTexture texture;
        texture.name = name;
        texture.declaredSize = QSize(int(t.width), int(t.height));
        texture.compression = compression;
        texture.declaredBytes = bytes;
        texture.data = data;
        // Only types 1 and 2 are decoded; a null format marks the others.
        const char *format = compression == 1 ? "JPG" : compression == 2 ? "PNG" : nullptr;
        if (!format) {
            problem(QStringLiteral("Texture '%1': compression type %2 is not read")
                        .arg(name)
                        .arg(compression));
        } else {
            // Decoding proves that the data is an image of the declared format and gives its true
            // size. A texture that fails still enters the report with its raw bytes.
            const QImage decoded = QImage::fromData(data, format);
            if (decoded.isNull())
                problem(QStringLiteral("Texture '%1': the %2 image does not decode")
                            .arg(name, QLatin1String(format)));
            else
                texture.decodedSize = decoded.size();
            if (!decoded.isNull() && decoded.size() != texture.declaredSize)
                problem(QStringLiteral("Texture '%1': image is %2x%3, declared %4x%5")
                            .arg(name)
                            .arg(decoded.width())
                            .arg(decoded.height())
                            .arg(t.width)
                            .arg(t.height));
        }
        m_report.textures.push_back(texture);
    }

    // Names are unique within a kind only, so a node and a model resource may share one.
    void declare(const QString &kind, const QString &name)
    {
        if (m_declared[kind].contains(name))
            problem(QStringLiteral("%1 '%2' declared twice").arg(kind, name));
        m_declared[kind].insert(name);
    }

    // Only notes the reference: the declaration may come later in the stream, so the check waits
    // for finish().
    void refer(const QString &kind, const QString &name, const QString &from)
    {
        m_references.push_back({ kind, name, from });
    }

    // Runs after the last block, when all declarations that could be read are known. The kind
    // strings of refer() and declare() must match exactly, or a declared name counts as missing.
    void finish()
    {
        for (const auto &r : m_references) {
            if (!m_declared.value(r.kind).contains(r.name))
                problem(QStringLiteral("'%1' names the %2 '%3', which is not declared")
                            .arg(r.from, r.kind, r.name));
        }
        for (auto it = m_meshes.cbegin(); it != m_meshes.cend(); ++it) {
            if (!it->continued)
                problem(QStringLiteral("CLOD mesh '%1' has no base mesh").arg(it.key()));
        }
        for (auto it = m_textures.cbegin(); it != m_textures.cend(); ++it) {
            for (size_t i = 0; i < it->continuations.size(); ++i) {
                // Exactly one data block is expected per image, so both 0 and 2 are reported.
                if (it->continuations[i] != 1)
                    problem(QStringLiteral("Texture '%1' image %2 has %3 continuations")
                                .arg(it.key())
                                .arg(i)
                                .arg(it->continuations[i]));
            }
        }
    }

    const QByteArray &m_bytes;
    sReport m_report;
    // Set by the File Header. While it is 0, bit 0x4 is clear, so a mesh base or motion read
    // before the header is treated as compressed.
    std::uint32_t m_profile = 0;
    std::uint32_t m_priority = 0;
    QString m_chainName;
    QMap<QString, sDeclaredMesh> m_meshes;
    QMap<QString, sDeclaredTexture> m_textures;
    // Declared names by kind.
    QMap<QString, QSet<QString>> m_declared;
    std::vector<sReference> m_references;
};

} // namespace

QString blockTypeName(std::uint32_t type)
{
    switch (type) {
    case kFileHeader:
        return QStringLiteral("File Header");
    case kModifierChain:
        return QStringLiteral("Modifier Chain");
    case kPriorityUpdate:
        return QStringLiteral("Priority Update");
    case kNewObjectType:
        return QStringLiteral("New Object Type");
    case kGroupNode:
        return QStringLiteral("Group Node");
    case kModelNode:
        return QStringLiteral("Model Node");
    case kLightNode:
        return QStringLiteral("Light Node");
    case kViewNode:
        return QStringLiteral("View Node");
    case kClodDeclaration:
        return QStringLiteral("CLOD Mesh Generator Declaration");
    case kPointSet:
        return QStringLiteral("Point Set Declaration");
    case kLineSet:
        return QStringLiteral("Line Set Declaration");
    case kClodBase:
        return QStringLiteral("CLOD Base Mesh Continuation");
    case kClodProgressive:
        return QStringLiteral("CLOD Progressive Mesh Continuation");
    case kAnimationModifier:
        return QStringLiteral("Animation Modifier");
    case kBoneWeightModifier:
        return QStringLiteral("Bone Weight Modifier");
    case kShadingModifier:
        return QStringLiteral("Shading Modifier");
    case kClodModifier:
        return QStringLiteral("CLOD Modifier");
    case kLightResource:
        return QStringLiteral("Light Resource");
    case kViewResource:
        return QStringLiteral("View Resource");
    case kLitTextureShader:
        return QStringLiteral("Lit Texture Shader");
    case kMaterialResource:
        return QStringLiteral("Material Resource");
    case kTextureDeclaration:
        return QStringLiteral("Texture Declaration");
    case kMotionResource:
        return QStringLiteral("Motion Resource");
    case kTextureContinuation:
        return QStringLiteral("Texture Continuation");
    default:
        // A type without a name shows as eight hex digits, so 0x12 becomes 0x00000012.
        return QStringLiteral("0x%1").arg(type, 8, 16, QLatin1Char('0'));
    }
}

// The Reader refers to the stream only during this call; it is gone when the report is returned.
sReport inspect(const QByteArray &stream) { return Reader(stream).run(); }

// One line per block, then the totals, the problems and a last line that is "OK" only when there
// are none.
QString describe(const sReport &report)
{
    QString text;
    for (const auto &b : report.blocks) {
        // The offset is right-aligned in 10 columns, and each chain level indents by two spaces.
        text += QStringLiteral("%1 %2%3")
                    .arg(b.offset, 10)
                    .arg(QString(2 * b.depth, QLatin1Char(' ')), blockTypeName(b.type));
        // A chain shows its name even when empty; other blocks leave an empty name out.
        if (!b.name.isEmpty() || b.type == kModifierChain)
            text += QStringLiteral(" '%1'").arg(b.name);
        text += QStringLiteral(" data=%1 meta=%2").arg(b.dataSize).arg(b.metaSize);
        if (!b.fields.isEmpty())
            text += QLatin1Char(' ') + b.fields.join(QLatin1Char(' '));
        text += QLatin1Char('\n');
    }
    text += QStringLiteral("%1 blocks, %2 meshes, %3 textures\n")
                .arg(report.blocks.size())
                .arg(report.meshes.size())
                .arg(report.textures.size());
    for (const auto &p : report.problems)
        text += QStringLiteral("PROBLEM: %1\n").arg(p);
    text += report.problems.isEmpty() ? QStringLiteral("OK\n")
                                      : QStringLiteral("%1 problems\n").arg(report.problems.size());
    return text;
}

} // namespace u3dinspect

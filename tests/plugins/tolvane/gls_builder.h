#pragma once
// GLS scene files written chunk by chunk, for the reader's tests and fuzz seeds.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace orv::tolvane::tests {

// GLS bytes: chunks of an id, a size and a payload.
class Gls {
 public:
    Gls& Dword(std::uint32_t v) { return Raw(&v, 4); }
    Gls& Float(float v) { return Raw(&v, 4); }
    Gls& Short(std::int16_t v) { return Raw(&v, 2); }
    Gls& Byte(std::uint8_t v) { return Raw(&v, 1); }
    Gls& String(const std::string& s) { return Raw(s.c_str(), s.size() + 1); }
    Gls& Raw(const void* data, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return *this;
    }
    // A chunk whose payload `body` writes.
    template <typename Body>
    Gls& Chunk(std::uint32_t id, Body body) {
        Dword(id).Dword(0);
        const std::size_t start = bytes.size();
        body(*this);
        const auto size = static_cast<std::uint32_t>(bytes.size() - start);
        std::memcpy(bytes.data() + start - 4, &size, 4);
        return *this;
    }
    Gls& Header() {
        return Chunk(0xFFFF, [](Gls& g) { g.String("GLS scene").Float(1.5f); });
    }
    std::vector<std::uint8_t> bytes;
};

// A node chunk with its name and whatever `more` adds.
template <typename More>
inline void Node(Gls& g, const std::string& name, More more) {
    g.Chunk(0x1001, [&](Gls& n) {
        n.Chunk(0x1002, [&](Gls& c) { c.String(name); });
        more(n);
    });
}
inline void NoMore(Gls&) {}

inline void Model(Gls& g) {
    g.Chunk(0x2000, [](Gls& m) {
        m.Chunk(0x2003, [](Gls& c) { c.Byte(9); });
        m.Chunk(0x2100, [](Gls& list) {
            list.Chunk(0x2101, [](Gls& mesh) {
                mesh.Chunk(0x2102, [](Gls& c) { c.Short(2); });
                mesh.Chunk(0x2103, [](Gls& c) { c.Short(1); });
                mesh.Chunk(0x2104, [](Gls& c) { c.Dword(0x0B); });  // normal, colour, first pair
                mesh.Chunk(0x2106, [](Gls& c) {
                    for (int v = 0; v < 2; ++v) {
                        c.Float(1.0f + v).Float(2).Float(3);
                        c.Float(0).Float(1).Float(0);
                        c.Byte(10).Byte(20).Byte(30).Byte(40);
                        c.Float(0.25f).Float(0.75f);
                    }
                });
                mesh.Chunk(0x2107, [](Gls& c) { c.Short(0).Short(1).Short(1); });
            });
        });
    });
}

// A scene of every kind of record: nodes with a model and a mark, a light, a material, a lightmap
// and settings.
inline std::vector<std::uint8_t> SampleScene() {
    Gls g;
    g.Header();
    g.Chunk(0x1000, [](Gls& section) {
        Node(section, "A", [](Gls& a) {
            Model(a);
            Node(a, "C", [](Gls& c) { c.Dword(0x3000).Dword(0); });
        });
    });
    g.Chunk(0x5000, [](Gls& s) { s.Chunk(0x5001, [](Gls& l) { l.Chunk(0x5002, [](Gls& c) { c.String("sun"); }); }); });
    g.Chunk(0x6000, [](Gls& s) { s.Chunk(0x6001, [](Gls& m) { m.Chunk(0x6005, [](Gls& c) { c.Float(0.5f); }); }); });
    g.Chunk(0x7000, [](Gls& s) {
        s.Chunk(0x7001, [](Gls& m) {
            m.Chunk(0x7004, [](Gls& c) { c.Short(1); });
            m.Chunk(0x7005, [](Gls& c) { c.Short(1); });
            m.Chunk(0x700A, [](Gls& c) { c.Raw("\x01\x02\x03", 3); });
        });
    });
    g.Chunk(0x8000, [](Gls& s) { s.Chunk(0x8004, [](Gls& c) { c.Float(2); }); });
    return g.bytes;
}

}  // namespace orv::tolvane::tests

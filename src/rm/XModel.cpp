/*
 * Turns the text form of a DirectX model into a list of meshes with the transforms of their
 * surrounding frames already applied. ReadXModel checks the 16-byte header and hands the text to
 * Reader, a recursive-descent parser that draws tokens from Tokens with one token of lookahead.
 * Matrices are multiplied together on the way down through nested frames, and each mesh is moved
 * into place once it is fully read. Any fault in the text throws a Refusal carrying the line
 * number; ReadXModel catches it, empties the meshes and returns the message in problem.
 */
#include "rm/XModel.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "math/Matrix4.h"

namespace rm {
namespace {

// Frames nest no deeper than this: deeper is no marker, and the reader recurses once per level.
constexpr int kMaxFrameDepth = 32;
// Tokens starts reading at this offset, so the text must be at least this long; ReadXModel checks
// that first.
constexpr std::size_t kHeaderBytes = 16;

// A refusal, with the line it was found on; caught once, at the top.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Separator stands for both ";" and ",", which the reader treats alike.
enum class Kind { End, Name, Number, Open, Close, Separator };

// The text is a view into the file's bytes and is valid only as long as they are. For End it is
// empty.
struct Token {
    Kind kind = Kind::End;
    std::string_view text;
    int line = 1;
};

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }
// Accepts characters, not well-formed numbers: "1-2" becomes one token, which Count and Real
// refuse later. Advance tests for a name first, so "e5" is a name and not a number.
bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

// Between calls, next_ holds the token not yet taken and at_ stands just behind it.
// SkipTemplateBody relies on this.
class Tokens {
public:
    // Reads the first token at once, so construction itself can throw a Refusal; ReadXModel builds
    // the Reader inside its try block for that reason.
    explicit Tokens(std::string_view text) : text_(text) { Advance(); }

    const Token& Peek() const { return next_; }
    // Returns a copy, since Advance overwrites next_. At the end of the text it keeps returning
    // End.
    Token Take() {
        Token t = next_;
        Advance();
        return t;
    }

    // Never returns, which lets callers carry on after a failed check without an else branch.
    [[noreturn]] void Refuse(int line, const std::string& what) const {
        throw Refusal("line " + std::to_string(line) + ": " + what);
    }
    // Blames the line of the next token, which suits a fault in a token that was only peeked at.
    // After Take, callers pass the taken token's line instead.
    [[noreturn]] void Refuse(const std::string& what) const { Refuse(next_.line, what); }

    // What a token is, in words, for a refusal.
    static std::string Shown(const Token& t) {
        switch (t.kind) {
        case Kind::End: return "the end of the file";
        case Kind::Open: return "\"{\"";
        case Kind::Close: return "\"}\"";
        default: return InQuotes(t.text);
        }
    }
    // At most 40 characters of it (a name or number can run long), in double quotes.
    static std::string InQuotes(std::string_view text) {
        std::string out(1, '"');
        out.append(text.substr(0, 40));
        out.push_back('"');
        return out;
    }

    // The token is checked before it is taken, so a refusal names the offending token and its
    // line.
    void Expect(Kind kind, const char* what) {
        if (next_.kind != kind) Refuse("expected " + std::string(what) + ", found " + Shown(next_));
        Advance();
    }

    // A template declares an object's layout and holds no data: skipped whole (it holds no braces).
    void SkipTemplateBody(int line) {
        // Needs next_ to be the template's "{", so that at_ is the first character of the body.
        // The body is searched as raw text because it may hold characters that Advance refuses.
        const std::size_t close = text_.find('}', at_);
        if (close == std::string_view::npos) Refuse(line, "the template is not closed");
        // Advance does not see the skipped text, so its line breaks are counted here; otherwise
        // later refusals would name lines too far up.
        for (std::size_t i = at_; i < close; ++i) line_ += text_[i] == '\n';
        at_ = close + 1;
        Advance();
    }

private:
    void Advance() {
        // Blanks and comments ("//" or "#" to the end of the line).
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                ++at_;
            } else if (c == '#' || (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/')) {
                while (at_ < text_.size() && text_[at_] != '\n') ++at_;
            } else {
                break;
            }
        }
        // Set up as End first, so running out of text needs no further work and the token still
        // carries its line.
        next_ = {Kind::End, {}, line_};
        if (at_ >= text_.size()) return;
        const std::size_t start = at_;
        const char c = text_[at_];
        if (c == '{' || c == '}' || c == ';' || c == ',') {
            ++at_;
            next_.kind = c == '{' ? Kind::Open : c == '}' ? Kind::Close : Kind::Separator;
        } else if (IsNameStart(c)) {
            while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
            next_.kind = Kind::Name;
        } else if (IsNumberChar(c)) {
            while (at_ < text_.size() && IsNumberChar(text_[at_])) ++at_;
            next_.kind = Kind::Number;
        } else {
            // char may be signed: without the cast, byte 233 would be compared and reported as
            // -23.
            const auto byte = static_cast<unsigned char>(c);
            const std::string shown = byte >= 0x20 && byte < 0x7f ? std::string("\"") + c + "\"" : "byte " + std::to_string(byte);
            Refuse(line_, shown + " has no place in a text model here");
        }
        next_.text = text_.substr(start, at_ - start);
    }

    std::string_view text_;
    std::size_t at_ = kHeaderBytes;
    int line_ = 1;
    Token next_;
};

// Each Read method starts right after its keyword and consumes its object's closing brace, so the
// caller's loop goes on with whatever follows.
class Reader {
public:
    explicit Reader(std::string_view text, std::size_t bytes) : tokens_(text), bytes_(bytes) {}

    std::vector<XMesh> ReadFile() {
        while (tokens_.Peek().kind != Kind::End) {
            const Token t = tokens_.Take();
            if (t.kind != Kind::Name) tokens_.Refuse(t.line, "expected a template, a frame or a mesh, found " + Tokens::Shown(t));
            if (t.text == "template") {
                tokens_.Expect(Kind::Name, "the template's name");
                // Peeks instead of taking the "{": taking it would tokenize the start of the
                // template body, where a "<" is refused. Expect is called only to raise the
                // refusal.
                if (tokens_.Peek().kind != Kind::Open) tokens_.Expect(Kind::Open, "\"{\"");
                tokens_.SkipTemplateBody(t.line);
            } else {
                ReadObject(t, math::Matrix4{}, 0);
            }
        }
        // ReadMesh already refuses a mesh without faces, so this catches files that hold no mesh,
        // such as one with just templates or empty frames.
        bool anyFace = false;
        for (const XMesh& m : meshes_) anyFace = anyFace || !m.faces.empty();
        if (!anyFace) tokens_.Refuse("the file holds no mesh with faces");
        return std::move(meshes_);
    }

private:
    // A frame or a mesh, its keyword already taken.
    void ReadObject(const Token& keyword, const math::Matrix4& parent, int depth) {
        if (keyword.text == "Frame") {
            // Only frames add to the depth. An outermost frame is at depth 1, so 32 nested frames
            // are read and the 33rd is refused, which bounds the recursion.
            ReadFrame(parent, depth + 1);
        } else if (keyword.text == "Mesh") {
            ReadMesh(parent);
        } else {
            tokens_.Refuse(keyword.line, Tokens::InQuotes(keyword.text) + " is not a part of the model files read here (frames and meshes)");
        }
    }

    // The optional name, then "{".
    void OpenObject() {
        if (tokens_.Peek().kind == Kind::Name) tokens_.Take();
        tokens_.Expect(Kind::Open, "\"{\"");
    }

    void ReadFrame(const math::Matrix4& parent, int depth) {
        if (depth > kMaxFrameDepth) tokens_.Refuse("frames nest deeper than " + std::to_string(kMaxFrameDepth));
        OpenObject();
        math::Matrix4 placed = parent;
        bool first = true;
        // An unclosed frame does not loop forever: the End token is not a name and is refused
        // inside.
        while (tokens_.Peek().kind != Kind::Close) {
            const Token t = tokens_.Peek();
            if (t.kind != Kind::Name) tokens_.Refuse("expected a frame, a mesh or \"}\", found " + Tokens::Shown(t));
            tokens_.Take();
            if (t.text == "FrameTransformMatrix") {
                // Children are placed as soon as they are read, so a matrix after them would come
                // too late. Since first is cleared by anything read in the frame, a second matrix
                // is refused here as well.
                if (!first) tokens_.Refuse(t.line, "a frame's transform must come before its frames and meshes");
                tokens_.Expect(Kind::Open, "\"{\"");
                // Rows as the file writes them: a position (as a row) times the matrix is the placed position.
                math::Matrix4 local;
                for (auto& row : local.m)
                    for (float& v : row) v = Real("a number of the matrix");
                tokens_.Expect(Kind::Close, "\"}\" after the sixteen numbers of the matrix");
                // The frame's own matrix applies first, then its parent's. A frame shifted by 1
                // along x inside a parent that scales by 2 puts its origin at x = 2.
                placed = local * parent;
            } else {
                ReadObject(t, placed, depth);
            }
            first = false;
        }
        tokens_.Take();
    }

    void ReadMesh(const math::Matrix4& placed) {
        // Kept for faults that show only later, such as no faces or a flattening transform; by
        // then the next token may be far below the mesh.
        const int line = tokens_.Peek().line;
        OpenObject();
        XMesh mesh;
        // Nothing is sized by a count: the items are taken as they are read, so a count can claim no memory
        // the file does not hold.
        const std::uint32_t vertexCount = Count("the vertex count");
        for (std::uint32_t i = 0; i < vertexCount; ++i) mesh.positions.push_back(Vector("a vertex"));
        const std::uint32_t faceCount = Count("the face count");
        if (faceCount == 0) tokens_.Refuse(line, "the mesh has no faces");
        // A face starts without normals and in opaque white, and keeps these when the mesh has no
        // normals or material list. Faces keep their corner count; they are not split into
        // triangles.
        for (std::uint32_t f = 0; f < faceCount; ++f) mesh.faces.push_back({FaceCorners(vertexCount, "vertex"), {}, 0xFFFFFFFF});

        bool normals = false, materials = false, coordinates = false;
        // The three optional parts may come in any order, each at most once. A text that ends
        // early reaches the last branch and is refused.
        while (tokens_.Peek().kind != Kind::Close) {
            const Token t = tokens_.Take();
            if (t.kind == Kind::Name && t.text == "MeshNormals" && !normals) {
                ReadNormals(mesh);
                normals = true;
            } else if (t.kind == Kind::Name && t.text == "MeshMaterialList" && !materials) {
                ReadMaterials(mesh);
                materials = true;
            } else if (t.kind == Kind::Name && t.text == "MeshTextureCoords" && !coordinates) {
                // The coordinates are checked for count and form but not stored;
                // ReadTextureCoordinates is not even given the mesh.
                ReadTextureCoordinates(vertexCount);
                coordinates = true;
            } else if (t.kind == Kind::Name && (t.text == "MeshNormals" || t.text == "MeshMaterialList" ||
                                                t.text == "MeshTextureCoords")) {
                tokens_.Refuse(t.line, "the mesh has a second " + std::string(t.text));
            } else {
                tokens_.Refuse(t.line, "expected the mesh's normals, materials, texture coordinates or \"}\", found " +
                                           Tokens::Shown(t));
            }
        }
        tokens_.Take();
        Place(mesh, placed, line);
        meshes_.push_back(std::move(mesh));
    }

    void ReadNormals(XMesh& mesh) {
        tokens_.Expect(Kind::Open, "\"{\"");
        const std::uint32_t count = Count("the normal count");
        for (std::uint32_t i = 0; i < count; ++i) mesh.normals.push_back(Vector("a normal"));
        const int line = tokens_.Peek().line;
        // Normals are indexed per face corner, separately from the vertices, so faces sharing a
        // vertex can have different normals there. That needs exactly one entry for each face of
        // the mesh.
        if (Count("the count of the normals' faces") != mesh.faces.size())
            tokens_.Refuse(line, "the normals have another number of faces than the mesh");
        for (XFace& face : mesh.faces) {
            const int at = tokens_.Peek().line;
            face.normals = FaceCorners(count, "normal");
            // Corner k of face.normals belongs to corner k of face.vertices, so the two lists must
            // be equally long.
            if (face.normals.size() != face.vertices.size())
                tokens_.Refuse(at, "a face's normals have another number of corners than the face");
        }
        tokens_.Expect(Kind::Close, "\"}\" after the normals' faces");
    }

    void ReadMaterials(XMesh& mesh) {
        tokens_.Expect(Kind::Open, "\"{\"");
        const std::uint32_t materialCount = Count("the material count");
        const int line = tokens_.Peek().line;
        const std::uint32_t indexCount = Count("the count of the faces' materials");
        // One index stands for every face.
        if (indexCount != mesh.faces.size() && indexCount != 1)
            tokens_.Refuse(line, "the material list names materials for " + std::to_string(indexCount) +
                                     " faces; the mesh has " + std::to_string(mesh.faces.size()));
        std::vector<std::uint32_t> indices;
        for (std::uint32_t i = 0; i < indexCount; ++i) {
            const int at = tokens_.Peek().line;
            indices.push_back(Count("a face's material"));
            // Checked against the announced count, since the materials themselves follow later in
            // the text. With a count of 0 the first index is already refused.
            if (indices.back() >= materialCount) tokens_.Refuse(at, "a face names a material the list does not have");
        }
        std::vector<Color> colors;
        while (tokens_.Peek().kind != Kind::Close) {
            const Token t = tokens_.Take();
            if (t.kind != Kind::Name || t.text != "Material")
                tokens_.Refuse(t.line, "expected a material or \"}\", found " + Tokens::Shown(t));
            colors.push_back(ReadMaterial());
        }
        tokens_.Take();
        // Together with the index check above, this keeps colors[...] below in range.
        if (colors.size() != materialCount)
            tokens_.Refuse(line, "the list counts " + std::to_string(materialCount) + " materials and holds " +
                                     std::to_string(colors.size()));
        // Indices 0, 1, 1 on a mesh of three faces give the first face material 0 and the other
        // two material 1. A single index is used for each face.
        for (std::size_t f = 0; f < mesh.faces.size(); ++f) mesh.faces[f].color = colors[indices[indexCount == 1 ? 0 : f]];
    }

    // Its diffuse colour; the power, specular and emissive colours are read and checked, not kept.
    Color ReadMaterial() {
        OpenObject();
        std::array<float, 4> rgba{};
        for (float& v : rgba) v = Real("a channel of the material's colour");
        // Eleven numbers are read in all: four for the diffuse colour, one for the power, and
        // three each for specular and emissive. Skipping any would leave it in front of the
        // expected "}".
        Real("the material's power");
        for (int i = 0; i < 6; ++i) Real("a channel of the material's specular or emissive colour");
        tokens_.Expect(Kind::Close, "\"}\" after the material's colours (texture file names are not read)");
        return CreateColorRGBA(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    void ReadTextureCoordinates(std::uint32_t vertexCount) {
        tokens_.Expect(Kind::Open, "\"{\"");
        const int line = tokens_.Peek().line;
        if (Count("the texture coordinate count") != vertexCount)
            tokens_.Refuse(line, "the texture coordinates are not one per vertex");
        // Two numbers per vertex; reading them is what brings the parser to the closing brace.
        for (std::uint32_t i = 0; i < 2 * vertexCount; ++i) Real("a texture coordinate");
        tokens_.Expect(Kind::Close, "\"}\" after the texture coordinates");
    }

    // "n; i0, i1, ...;" with every index below limit.
    std::vector<std::uint32_t> FaceCorners(std::uint32_t limit, const char* of) {
        const int line = tokens_.Peek().line;
        // "4; 0, 1, 2, 3;" gives 4 here and the corners 0 to 3 in the loop. Fewer than three
        // corners enclose no area and are refused.
        const std::uint32_t corners = Count("a face's corner count");
        if (corners < 3) tokens_.Refuse(line, "a face has fewer than three corners");
        std::vector<std::uint32_t> out;
        for (std::uint32_t k = 0; k < corners; ++k) {
            const int at = tokens_.Peek().line;
            out.push_back(Count(std::string("a face's ") + of));
            if (out.back() >= limit) tokens_.Refuse(at, std::string("a face names a ") + of + " the mesh does not have");
        }
        return out;
    }

    Vector3 Vector(const char* what) {
        // Separate initializers run from left to right. Passing the three calls as function
        // arguments would leave their order open and could swap the coordinates.
        const float x = Real(what), y = Real(what), z = Real(what);
        return {x, y, z};
    }

    // A number followed by its separators ("," or ";", as many as the list's nesting puts there).
    std::string_view Number(const std::string& what) {
        const Token t = tokens_.Peek();
        if (t.kind != Kind::Number) tokens_.Refuse("expected " + what + ", found " + Tokens::Shown(t));
        tokens_.Take();
        // At least one separator is required and any further ones are swallowed, so "3.0;" and
        // "3.0;;," read the same. The number of separators is not checked.
        if (tokens_.Peek().kind != Kind::Separator)
            tokens_.Refuse("expected \";\" or \",\" after " + what + ", found " + Tokens::Shown(tokens_.Peek()));
        while (tokens_.Peek().kind == Kind::Separator) tokens_.Take();
        return t.text;
    }

    // A whole number no larger than the file is long (a count beyond that cannot be met).
    std::uint32_t Count(const std::string& what) {
        const int line = tokens_.Peek().line;
        const std::string_view text = Number(what);
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Parsing must reach the end of the token, so "3.0" stops at the point and is refused.
        // "-1" and "+3" fail too, because an unsigned from_chars takes no sign.
        if (error != std::errc() || end != text.data() + text.size())
            tokens_.Refuse(line, what + " must be a whole number, not " + Tokens::InQuotes(text));
        // A 500-byte file cannot announce 501 items. Indices pass through here as well and lose
        // nothing, since they must lie below a count that met the same limit.
        if (value > bytes_ || value > std::numeric_limits<std::uint32_t>::max())
            tokens_.Refuse(line, what + " " + std::string(text) + " is more than the file can hold");
        return static_cast<std::uint32_t>(value);
    }

    float Real(const std::string& what) {
        const int line = tokens_.Peek().line;
        const std::string_view text = Number(what);
        // from_chars takes no "+"; a sign of the exponent is its own business.
        const std::size_t skip = !text.empty() && text[0] == '+' ? 1 : 0;
        double value = 0;
        const auto [end, error] = std::from_chars(text.data() + skip, text.data() + text.size(), value);
        // The value is read as a double and checked against float's range before the cast, so 1e39
        // is refused instead of becoming infinite.
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
            std::fabs(value) > double(std::numeric_limits<float>::max()))
            tokens_.Refuse(line, what + " must be a finite number, not " + Tokens::InQuotes(text));
        return static_cast<float>(value);
    }

    // Puts the positions and normals where the frames around the mesh place them.
    void Place(XMesh& mesh, const math::Matrix4& placed, int line) const {
        // An identity placement changes nothing, so the file's numbers are kept exactly as read.
        if (placed == math::Matrix4{}) return;
        for (Vector3& p : mesh.positions) p = math::TransformPoint(p, placed);
        const auto& m = placed.m;
        // Normals go by the inverse of the turning part, transposed, so that they stay square to a face a
        // frame stretches.
        const double a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0],
                     h = m[2][1], i = m[2][2];
        // Computed in double because a product of three large floats could overflow a float. Zero
        // means that the frames squash a dimension, such as a scale of 0 along z, and the normals
        // would then need a division by zero.
        const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
        if (!std::isfinite(det) || det == 0) tokens_.Refuse(line, "the frames around the mesh flatten it");
        // Cofactors over the determinant: the inverse, transposed.
        const std::array<double, 9> n{(e * i - f * h) / det, -(d * i - f * g) / det, (d * h - e * g) / det,
                                      -(b * i - c * h) / det, (a * i - c * g) / det,  -(a * h - b * g) / det,
                                      (b * f - c * e) / det,  -(a * f - c * d) / det, (a * e - b * d) / det};
        // With a stretch by 2 along x, n[0] is 0.5 and n[4] is 1, so the normal (1,1,0) becomes
        // (0.5,1,0). The length is not restored here. The new vector is complete before it is
        // assigned, so all three sums use the old v.
        for (Vector3& v : mesh.normals)
            v = {float(v.x * n[0] + v.y * n[3] + v.z * n[6]), float(v.x * n[1] + v.y * n[4] + v.z * n[7]),
                 float(v.x * n[2] + v.y * n[5] + v.z * n[8])};
        // Finite coordinates times finite matrix entries can still overflow a float, so the
        // results are tested again after placing.
        const auto finite = [](const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
        for (const std::vector<Vector3>* list : {&mesh.positions, &mesh.normals})
            for (const Vector3& v : *list)
                if (!finite(v)) tokens_.Refuse(line, "the frames around the mesh place it beyond the reach of numbers");
    }

    Tokens tokens_;
    std::size_t bytes_;
    std::vector<XMesh> meshes_;
};

}  // namespace

XReadResult ReadXModel(std::span<const unsigned char> bytes) {
    XReadResult result;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // "xof 0303txt 0032": the format's version, then the kind (text; binary "bin " and compressed "tzip"
    // and "bzip" are not read) and the size of its reals.
    const auto digits = [&](std::size_t from) {
        // Reads four characters without a bounds check; the size test that comes first in the
        // condition below ensures that they exist.
        for (std::size_t k = from; k < from + 4; ++k)
            if (text[k] < '0' || text[k] > '9') return false;
        return true;
    };
    if (text.size() < kHeaderBytes || text.substr(0, 4) != "xof " || !digits(4) ||
        (text.substr(12, 4) != "0032" && text.substr(12, 4) != "0064")) {
        result.problem = "line 1: not a DirectX model file (it must begin \"xof 0303txt 0032\")";
        return result;
    }
    if (text.substr(8, 4) != "txt ") {
        result.problem = "line 1: a binary or compressed model (\"" + std::string(text.substr(8, 4)) +
                         "\"); only text models are read";
        return result;
    }
    try {
        // The Reader serves one file and is then dropped, which is why ReadFile may move its
        // meshes out.
        result.meshes = Reader(text, bytes.size()).ReadFile();
    } catch (const Refusal& refusal) {
        // A caller gets either meshes or a problem, never a partly read model. Running out of
        // memory below is reported in the same way.
        result.meshes.clear();
        result.problem = refusal.what();
    } catch (const std::bad_alloc&) {
        result.meshes.clear();
        result.problem = "out of memory";
    }
    return result;
}

}  // namespace rm

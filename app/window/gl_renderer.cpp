#include "window/gl_renderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "window/primitives.h"
#include "window/shaders.h"

namespace tr::app {

namespace {

// The light of a clear afternoon: the sun high, behind and to the right of a rider looking
// along +z, so the sides a chase view sees are lit; haze at the horizon.
const glm::vec3 kToSun = glm::normalize(glm::vec3(0.5f, 0.75f, -0.45f));
const glm::vec3 kHaze{0.78f, 0.80f, 0.78f};
constexpr float kHazeStart = 120, kHazeEnd = 900;
// Where a scene has no plane collider of its own, the view still stands on a ground.
constexpr float kDefaultGroundSize = 2 * kFarPlane;
const glm::vec4 kDefaultGround{0.80f, 0.70f, 0.50f, 1};

GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> log{};
        glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("a shader did not compile: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::array<char, 1024> log{};
        glGetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("a shader program did not link: ") + log.data();
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
};

void describeVertices() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
}

GpuMesh upload(const MeshData& m) {
    GpuMesh g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    describeVertices();
    g.count = static_cast<GLsizei>(m.indices.size());
    glBindVertexArray(0);
    return g;
}

}  // namespace

struct GlRenderer::Impl {
    GLuint lit = 0, sky = 0, overlay = 0;
    std::array<GpuMesh, 4> shapes{};
    GLuint emptyVao = 0;              // the full-screen triangle needs no vertices
    GLuint meshVao = 0, meshVbo = 0;  // mesh colliders, rebuilt every frame
    GLuint picture = 0;               // the UI
    int pictureW = 0, pictureH = 0;
    int width = 0, height = 0;
    struct {
        GLint model, normalMatrix, viewProjection, color, eye, toSun, haze, hazeStart, hazeEnd,
            ground;
    } u{};

    ~Impl() {
        for (GpuMesh& m : shapes) {
            glDeleteBuffers(1, &m.vbo);
            glDeleteBuffers(1, &m.ebo);
            glDeleteVertexArrays(1, &m.vao);
        }
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteBuffers(1, &meshVbo);
        glDeleteVertexArrays(1, &meshVao);
        glDeleteTextures(1, &picture);
        for (GLuint p : {lit, sky, overlay}) glDeleteProgram(p);
    }

    void setPart(const glm::mat4& model, const glm::vec4& color, bool ground) {
        glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(model));
        const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normals));
        glUniform4fv(u.color, 1, glm::value_ptr(color));
        glUniform1i(u.ground, ground ? 1 : 0);
    }

    void draw(const DrawPart& p) {
        setPart(p.model, p.color, p.ground);
        const GpuMesh& m = shapes[static_cast<size_t>(p.shape)];
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }

    void draw(const DrawTriangles& t) {
        std::vector<Vertex> v;
        v.reserve(t.corners.size());
        for (size_t i = 0; i + 2 < t.corners.size(); i += 3) {
            const glm::vec3 &a = t.corners[i], &b = t.corners[i + 1], &c = t.corners[i + 2];
            glm::vec3 n = glm::cross(b - a, c - a);
            n = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
            for (const glm::vec3& p : {a, b, c}) v.push_back({p, n});
        }
        if (v.empty()) return;
        setPart(glm::mat4(1), t.color, false);
        glBindVertexArray(meshVao);
        glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    }
};

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
    if (epoxy_gl_version() < 33) {
        error = "OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + " is older than 3.3";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->lit = link(shaders::kLitVertex, shaders::kLitFragment, error);
    if (impl->lit) impl->sky = link(shaders::kScreenVertex, shaders::kSkyFragment, error);
    if (impl->sky) impl->overlay = link(shaders::kScreenVertex, shaders::kOverlayFragment, error);
    if (!impl->overlay) return nullptr;
    for (UnitShape s : {UnitShape::Cube, UnitShape::Sphere, UnitShape::Cylinder, UnitShape::Square})
        impl->shapes[static_cast<size_t>(s)] = upload(unitShape(s));
    glGenVertexArrays(1, &impl->emptyVao);
    glGenVertexArrays(1, &impl->meshVao);
    glBindVertexArray(impl->meshVao);
    glGenBuffers(1, &impl->meshVbo);
    glBindBuffer(GL_ARRAY_BUFFER, impl->meshVbo);
    describeVertices();
    glBindVertexArray(0);
    glGenTextures(1, &impl->picture);
    glBindTexture(GL_TEXTURE_2D, impl->picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLuint lit = impl->lit;
    auto& u = impl->u;
    u.model = glGetUniformLocation(lit, "uModel");
    u.normalMatrix = glGetUniformLocation(lit, "uNormalMatrix");
    u.viewProjection = glGetUniformLocation(lit, "uViewProjection");
    u.color = glGetUniformLocation(lit, "uColor");
    u.eye = glGetUniformLocation(lit, "uEye");
    u.toSun = glGetUniformLocation(lit, "uToSun");
    u.haze = glGetUniformLocation(lit, "uHaze");
    u.hazeStart = glGetUniformLocation(lit, "uHazeStart");
    u.hazeEnd = glGetUniformLocation(lit, "uHazeEnd");
    u.ground = glGetUniformLocation(lit, "uGround");
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up";
        return nullptr;
    }
    return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GlRenderer::~GlRenderer() = default;

void GlRenderer::begin(int width, int height) {
    impl_->width = width;
    impl_->height = height;
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(28 / 255.0f, 22 / 255.0f, 18 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::drawWorld(const SceneDraw& scene, const CameraView& camera) {
    Impl& g = *impl_;
    const float aspect =
        g.height > 0 ? static_cast<float>(g.width) / static_cast<float>(g.height) : 1.0f;
    const glm::mat4 viewProjection = projectionMatrix(aspect) * viewMatrix(camera);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(g.sky);
    const glm::mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(glGetUniformLocation(g.sky, "uInverseViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(inverse));
    glUniform3fv(glGetUniformLocation(g.sky, "uEye"), 1, glm::value_ptr(camera.position));
    glUniform3fv(glGetUniformLocation(g.sky, "uToSun"), 1, glm::value_ptr(kToSun));
    glUniform3fv(glGetUniformLocation(g.sky, "uHaze"), 1, glm::value_ptr(kHaze));
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glUseProgram(g.lit);
    glUniformMatrix4fv(g.u.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3fv(g.u.eye, 1, glm::value_ptr(camera.position));
    glUniform3fv(g.u.toSun, 1, glm::value_ptr(kToSun));
    glUniform3fv(g.u.haze, 1, glm::value_ptr(kHaze));
    glUniform1f(g.u.hazeStart, kHazeStart);
    glUniform1f(g.u.hazeEnd, kHazeEnd);
    if (!scene.hasGround) {
        DrawPart ground{
            UnitShape::Square,
            glm::scale(glm::translate(glm::mat4(1), {camera.position.x, 0, camera.position.z}),
                       {kDefaultGroundSize, 1, kDefaultGroundSize}),
            kDefaultGround, true};
        g.draw(ground);
    }
    std::vector<const DrawPart*> seeThrough;
    for (const DrawPart& p : scene.parts)
        if (p.color.a < 1)
            seeThrough.push_back(&p);
        else
            g.draw(p);
    for (const DrawTriangles& t : scene.meshes) g.draw(t);
    // See-through parts last, farthest first, over what is behind them.
    auto distance = [&](const DrawPart* p) {
        return glm::length(glm::vec3(p->model[3]) - camera.position);
    };
    std::sort(seeThrough.begin(), seeThrough.end(),
              [&](const DrawPart* a, const DrawPart* b) { return distance(a) > distance(b); });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawPart* p : seeThrough) g.draw(*p);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderer::drawOverlay(const void* pixels, int width, int height) {
    Impl& g = *impl_;
    glBindTexture(GL_TEXTURE_2D, g.picture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (width != g.pictureW || height != g.pictureH) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     pixels);
        g.pictureW = width;
        g.pictureH = height;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    }
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(g.overlay);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(glGetUniformLocation(g.overlay, "uPicture"), 0);
    glBindVertexArray(g.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

std::vector<unsigned char> GlRenderer::readPixels() const {
    const int w = impl_->width, h = impl_->height;
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<unsigned char> upsideDown(row * static_cast<size_t>(h)), out(upsideDown.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, upsideDown.data());
    // GL counts rows from the bottom; pictures are kept top row first.
    for (int y = 0; y < h; ++y)
        std::copy_n(upsideDown.data() + row * static_cast<size_t>(h - 1 - y), row,
                    out.data() + row * static_cast<size_t>(y));
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace tr::app

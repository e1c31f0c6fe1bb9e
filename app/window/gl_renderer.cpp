#include "window/gl_renderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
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
// The sun's depth map: a square of the ground round the view, ahead of the camera where a
// rider looks. 1024 texels over 150 m: 15 cm each, enough for a horse's or a post's shadow, and
// cheap for a software renderer (2048 cost it four times the time for little more to see);
// what lies beyond it is drawn in sun.
constexpr int kShadowMapSize = 1024;
constexpr float kShadowHalfSize = 75, kShadowAhead = 50;
// The sun looks from this far back along its rays, so that hills and the church tower inside
// the square still cast onto it.
constexpr float kSunDistance = 400;
// Depth compared a little short of the surface, so that a lit face does not shadow itself
// (with the slope-scaled offset of the depth pass): about 15 cm along the rays.
constexpr float kShadowBias = 0.15f / (2 * kSunDistance);

// The sun's view of the square of ground round `focus`, snapped to whole texels so that the
// shadows' edges stay put while the camera moves.
glm::mat4 sunViewProjection(glm::vec3 focus) {
    focus.y = 0;
    const glm::mat4 view = glm::lookAt(focus + kToSun * kSunDistance, focus, {0, 1, 0});
    const glm::mat4 projection = glm::ortho(-kShadowHalfSize, kShadowHalfSize, -kShadowHalfSize,
                                            kShadowHalfSize, 0.0f, 2 * kSunDistance);
    glm::mat4 m = projection * view;
    const float half = kShadowMapSize / 2.0f;
    const glm::vec4 origin = m * glm::vec4(0, 0, 0, 1) * half;
    m[3].x += (std::round(origin.x) - origin.x) / half;
    m[3].y += (std::round(origin.y) - origin.y) / half;
    return m;
}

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
    GLuint lit = 0, sky = 0, overlay = 0, depth = 0;
    GLuint shadowFbo = 0, shadowMap = 0;  // the sun's depth map; 0 where it cannot be made
    std::array<GpuMesh, 4> shapes{};
    GLuint emptyVao = 0;              // the full-screen triangle needs no vertices
    GLuint meshVao = 0, meshVbo = 0;  // mesh colliders, rebuilt every frame
    GLuint picture = 0;               // the UI
    int pictureW = 0, pictureH = 0;
    int width = 0, height = 0;
    struct {
        GLint model, normalMatrix, viewProjection, color, eye, toSun, haze, hazeStart, hazeEnd,
            ground, lightViewProjection, shadowMap, shadows, shadowBias;
    } u{};
    struct {
        GLint model, lightViewProjection;
    } d{};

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
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowMap);
        for (GLuint p : {lit, sky, overlay, depth}) glDeleteProgram(p);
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

    // Where each mesh's corners lie in the stream buffer this frame.
    struct MeshRange {
        GLint first = 0;
        GLsizei count = 0;
    };
    std::vector<MeshRange> meshRanges;

    // Every mesh's triangles into the stream buffer at once, with their faces' normals. Once a
    // frame: a buffer filled again while a draw from it is pending makes a software renderer
    // finish that draw first, for every mesh in each pass.
    void uploadMeshes(const SceneDraw& scene) {
        meshRanges.clear();
        std::vector<Vertex> v;
        for (const DrawTriangles& t : scene.meshes) {
            MeshRange r{static_cast<GLint>(v.size()), 0};
            for (size_t i = 0; i + 2 < t.corners.size(); i += 3) {
                const glm::vec3 &a = t.corners[i], &b = t.corners[i + 1], &c = t.corners[i + 2];
                glm::vec3 n = glm::cross(b - a, c - a);
                n = glm::length(n) > 0 ? glm::normalize(n) : glm::vec3(0, 1, 0);
                for (const glm::vec3& p : {a, b, c}) v.push_back({p, n});
            }
            r.count = static_cast<GLsizei>(v.size()) - r.first;
            meshRanges.push_back(r);
        }
        if (v.empty()) return;
        glBindBuffer(GL_ARRAY_BUFFER, meshVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
                     GL_STREAM_DRAW);
    }

    // Mesh `i` of the frame's meshes, as uploaded.
    void drawMesh(size_t i) {
        if (i >= meshRanges.size() || meshRanges[i].count == 0) return;
        glBindVertexArray(meshVao);
        glDrawArrays(GL_TRIANGLES, meshRanges[i].first, meshRanges[i].count);
    }

    // The depth map's texture and framebuffer; false (and nothing kept) where the driver
    // cannot render into a depth texture.
    bool makeShadowMap() {
        glGenTextures(1, &shadowMap);
        glBindTexture(GL_TEXTURE_2D, shadowMap);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        // One comparison a fragment: hard shadows, their edges smoothed over a texel by the
        // driver's own filtering of the four comparisons round it (no staircase up close).
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            glDeleteFramebuffers(1, &shadowFbo);
            glDeleteTextures(1, &shadowMap);
            shadowFbo = shadowMap = 0;
        }
        return ok;
    }

    // Whether a unit shape placed by `model` can fall on the depth map: its bounding sphere
    // against the map's square. Most of the world lies outside it, and a part drawn there costs
    // a software renderer its vertices for nothing.
    static bool inSunSquare(const glm::mat4& model, const glm::mat4& sun) {
        const float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                              glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                              glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
        const glm::vec4 at = sun * model[3];
        const float reach = 1 + radius / kShadowHalfSize;
        return std::abs(at.x) <= reach && std::abs(at.y) <= reach;
    }

    // What the sun sees of the scene's solid parts: the ground only receives shadows, and
    // see-through parts (triggers, the figures' contact patches) cast none.
    void drawShadowMap(const SceneDraw& scene, const glm::mat4& sun) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, kShadowMapSize, kShadowMapSize);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(depth);
        glUniformMatrix4fv(d.lightViewProjection, 1, GL_FALSE, glm::value_ptr(sun));
        for (const DrawPart& p : scene.parts) {
            if (p.ground || p.color.a < 1 || !inSunSquare(p.model, sun)) continue;
            glUniformMatrix4fv(d.model, 1, GL_FALSE, glm::value_ptr(p.model));
            const GpuMesh& m = shapes[static_cast<size_t>(p.shape)];
            glBindVertexArray(m.vao);
            glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        }
        const glm::mat4 identity(1);
        glUniformMatrix4fv(d.model, 1, GL_FALSE, glm::value_ptr(identity));
        for (size_t i = 0; i < scene.meshes.size(); ++i)
            if (scene.meshes[i].color.a >= 1) drawMesh(i);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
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
    if (impl->overlay) impl->depth = link(shaders::kDepthVertex, shaders::kDepthFragment, error);
    if (!impl->depth) return nullptr;
    impl->makeShadowMap();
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
    u.lightViewProjection = glGetUniformLocation(lit, "uLightViewProjection");
    u.shadowMap = glGetUniformLocation(lit, "uShadowMap");
    u.shadows = glGetUniformLocation(lit, "uShadows");
    u.shadowBias = glGetUniformLocation(lit, "uShadowBias");
    impl->d.model = glGetUniformLocation(impl->depth, "uModel");
    impl->d.lightViewProjection = glGetUniformLocation(impl->depth, "uLightViewProjection");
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

bool GlRenderer::canDrawShadows() const {
    return impl_->shadowFbo != 0;
}

void GlRenderer::drawWorld(const SceneDraw& scene, const CameraView& camera, bool shadows) {
    Impl& g = *impl_;
    const float aspect =
        g.height > 0 ? static_cast<float>(g.width) / static_cast<float>(g.height) : 1.0f;
    const glm::mat4 viewProjection = projectionMatrix(aspect, camera.farClip) * viewMatrix(camera);
    shadows = shadows && g.shadowFbo != 0;
    glm::vec3 ahead = camera.rotation * glm::vec3(0, 0, 1);
    ahead.y = 0;
    if (glm::length(ahead) > 1e-3f) ahead = glm::normalize(ahead) * kShadowAhead;
    const glm::mat4 sun = sunViewProjection(camera.position + ahead);
    g.uploadMeshes(scene);
    if (shadows) g.drawShadowMap(scene, sun);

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
    glUniform1i(g.u.shadows, shadows ? 1 : 0);
    glUniformMatrix4fv(g.u.lightViewProjection, 1, GL_FALSE, glm::value_ptr(sun));
    glUniform1f(g.u.shadowBias, kShadowBias);
    // The depth map stays on unit 1 (the UI's picture uses 0), bound whether or not it is used:
    // a shadow sampler with nothing bound is an error on some drivers.
    glUniform1i(g.u.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g.shadowMap);
    glActiveTexture(GL_TEXTURE0);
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
    for (size_t i = 0; i < scene.meshes.size(); ++i) {
        g.setPart(glm::mat4(1), scene.meshes[i].color, false);
        g.drawMesh(i);
    }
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

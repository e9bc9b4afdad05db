/*
 * Turns ImGui draw lists into GL draw calls in two passes: Render for the HUD and overlay lists,
 * RenderWorld for texts that the scene can hide. Init builds three programs from one vertex shader
 * source and must succeed before either pass draws; until then, and after Shutdown, both return 0.
 * Each pass saves the GL state, sets its own blending, binds its vertex array, uploads fresh
 * vertices and indices, draws one call per visible command and then restores. Both passes reuse
 * indices_ as scratch space, refilled each time, and its order must match the running index offset
 * in the draw loops.
 */
#include "frontend/HudGl.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/Log.h"
#include "frontend/Shaders.h"

namespace frontend {

namespace {

// The world texts (WORLD_TEXT) are the HUD's glyph quads at the depth of the text's
// place in the world, tested against the scene's depth by GL or, when the scene was
// drawn smaller than the window, against its depth texture here.
const char* const kHudVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
#ifdef WORLD_TEXT
layout(location = 3) in float aDepth;
#endif
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
#ifdef WORLD_TEXT
    gl_Position.z = aDepth;
#endif
}
)";

// With WORLD_TEXT, a fragment is dropped only when it lies farther than the stored scene depth, so
// equal depths still show, as with GL_LEQUAL in RenderWorld. Dividing gl_FragCoord.xy by the
// window size gives a 0 to 1 coordinate, so a depth texture smaller than the window still lines
// up. The vertex shader's w is 1, so under GL's default depth range an aDepth of 0.9 arrives here
// as 0.95.
const char* const kHudTexturedFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
#ifdef WORLD_TEXT
uniform highp sampler2D uSceneDepth;
uniform vec2 uWindow;
uniform int uSampled;
#endif
out vec4 oColor;
void main() {
#ifdef WORLD_TEXT
    if (uSampled != 0 && gl_FragCoord.z > texture(uSceneDepth, gl_FragCoord.xy / uWindow).r) discard;
#endif
    oColor = vColor * texture(uTexture, vUv);
}
)";

// Handed to both stages of the world program, because the vertex shader's aDepth and the fragment
// shader's depth uniforms sit behind the same switch.
const char* const kWorldTextDefines = "#define WORLD_TEXT\n";

// A vertex array reading ImDrawVert from `vbo` (and, given one, each vertex's depth
// from `depthVbo`), indexed by `ibo`; the bindings it finds are left as they were.
GLuint MakeVertexArray(GLuint vbo, GLuint ibo, GLuint depthVbo = 0) {
    GLint vertexArray = 0, arrayBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // Each glVertexAttribPointer call records the array buffer bound at that moment, while the
    // index buffer binding is stored in the vertex array itself. That is why the depth buffer can
    // be bound later for attribute 3 without disturbing the first three.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // The colour is four packed bytes, normalised so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    if (depthVbo) {
        glBindBuffer(GL_ARRAY_BUFFER, depthVbo);
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
    }
    // The vertex array is unbound before anything else touches the index binding, so it keeps
    // `ibo`.
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    return vao;
}

// Compiles one shader and returns its name, or 0 after logging the driver's message under the
// label `what`. The caller owns the shader and deletes it once the program is linked.
GLuint Stage(GLenum type, const char* body, bool gles, const char* what, const char* defines) {
    const std::string src = ShaderSource(body, gles, defines);
    const char* text = src.c_str();
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    engine::Debug::LogError(std::string("HUD: the ") + what + " shader did not compile: " + log);
    glDeleteShader(s);
    return 0;
}

// The GL state the HUD changes, kept so the 3D passes find theirs as they left it.
struct SavedGlState {
    GLint program = 0, texture = 0, activeTexture = 0, arrayBuffer = 0, vertexArray = 0;
    GLint viewport[4] = {}, scissor[4] = {};
    GLint srcRgb = 0, dstRgb = 0, srcAlpha = 0, dstAlpha = 0, eqRgb = 0, eqAlpha = 0;
    GLboolean blend = 0, cull = 0, depth = 0, stencil = 0, scissorTest = 0;

    // Call this before changing anything. It leaves texture unit 0 active, since the saved texture
    // binding is that unit's and the passes bind their pictures there.
    void Save() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        glGetIntegerv(GL_BLEND_SRC_RGB, &srcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &dstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &srcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &dstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &eqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &eqAlpha);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
    }
    // Expects unit 0 to be active again, because the saved texture is bound to whichever unit is
    // current before the caller's unit is reselected. Rebinding the vertex array also brings back
    // its index buffer.
    void Restore() const {
        glUseProgram(static_cast<GLuint>(program));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBlendEquationSeparate(static_cast<GLenum>(eqRgb), static_cast<GLenum>(eqAlpha));
        glBlendFuncSeparate(static_cast<GLenum>(srcRgb), static_cast<GLenum>(dstRgb), static_cast<GLenum>(srcAlpha),
                            static_cast<GLenum>(dstAlpha));
        Set(GL_BLEND, blend);
        Set(GL_CULL_FACE, cull);
        Set(GL_DEPTH_TEST, depth);
        Set(GL_STENCIL_TEST, stencil);
        Set(GL_SCISSOR_TEST, scissorTest);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    }
    static void Set(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
};

// Blending over what is drawn, into the whole framebuffer; the depth test only if asked.
void BlendOver(bool depthTest, int fbWidth, int fbHeight) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that coverage adds up in the framebuffer: half-transparent over
    // opaque gives 0.5 + 1 x 0.5 = 1. With the colour's source factor it would fall to 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    SavedGlState::Set(GL_DEPTH_TEST, depthTest);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);
}

}  // namespace

// Compiles both stages even if the first fails, so one run logs the errors of both. On failure
// p.id is 0 and the result false; on success the uniform locations are filled in, with -1 for
// those a program lacks.
bool HudGl::Build(Program& p, const char* fragmentBody, const char* what, const char* defines) {
    const GLuint vs = Stage(GL_VERTEX_SHADER, kHudVertexShader, gles_, what, defines);
    const GLuint fs = Stage(GL_FRAGMENT_SHADER, fragmentBody, gles_, what, defines);
    if (vs && fs) {
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
    }
    // A shader attached to a program is only marked for deletion here and goes away with the
    // program, so nothing else has to keep track of it.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!p.id) return false;
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        engine::Debug::LogError(std::string("HUD: the ") + what + " shaders did not link");
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }
    p.proj = glGetUniformLocation(p.id, "uProjection");
    p.tex = glGetUniformLocation(p.id, "uTexture");
    p.sceneDepth = glGetUniformLocation(p.id, "uSceneDepth");
    p.window = glGetUniformLocation(p.id, "uWindow");
    p.sampled = glGetUniformLocation(p.id, "uSampled");
    return true;
}

// The programs are built first, so a failure has only programs to undo. The buffers must exist
// before the vertex arrays, which record their names.
bool HudGl::Init(bool gles) {
    gles_ = gles;
    // Fills take the vertex colour alone, as the debug lines do.
    if (!Build(textured_, kHudTexturedFragmentShader, "HUD picture") || !Build(solid_, kLineFragmentShader, "HUD fill") ||
        !Build(world_, kHudTexturedFragmentShader, "world text", kWorldTextDefines)) {
        Shutdown();
        return false;
    }
    for (GLuint* buffer : {&vbo_, &ibo_, &worldVbo_, &worldDepthVbo_, &worldIbo_}) glGenBuffers(1, buffer);
    vao_ = MakeVertexArray(vbo_, ibo_);
    worldVao_ = MakeVertexArray(worldVbo_, worldIbo_, worldDepthVbo_);
    return true;
}

// Needs the GL context to be current. Names are zeroed as they are deleted, so it can run after a
// partly failed Init or a second time.
void HudGl::Shutdown() {
    for (Program* p : {&textured_, &solid_, &world_})
        if (p->id) glDeleteProgram(p->id), p->id = 0;
    for (GLuint* vao : {&vao_, &worldVao_})
        if (*vao) glDeleteVertexArrays(1, vao), *vao = 0;
    for (GLuint* buffer : {&vbo_, &ibo_, &worldVbo_, &worldDepthVbo_, &worldIbo_})
        if (*buffer) glDeleteBuffers(1, buffer), *buffer = 0;
}

// Joins the lists into one vertex and one index buffer. vao_ must already be bound, since the
// index upload goes to the buffer that the bound vertex array holds.
void HudGl::Upload(const ImDrawData& data) {
    vertices_.clear();
    indices_.clear();
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        vertices_.insert(vertices_.end(), list.VtxBuffer.begin(), list.VtxBuffer.end());
        // A long list's commands count their indices from a vertex offset of their own.
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            const std::uint32_t first = base + cmd.VtxOffset;
            const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
            // Indices are widened to 32 bits because the joined vertices can pass what ImDrawIdx
            // can count. If the first list has 100 vertices, index 5 of the second becomes 105.
            for (unsigned k = 0; k < cmd.ElemCount; ++k) indices_.push_back(first + idx[k]);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(ImDrawVert)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_STREAM_DRAW);
}

int HudGl::Render(const ImDrawData& data, int fbWidth, int fbHeight) {
    if (!vao_ || fbWidth <= 0 || fbHeight <= 0 || data.TotalIdxCount == 0) return 0;
    SavedGlState saved;
    saved.Save();
    BlendOver(false, fbWidth, fbHeight);
    glBindVertexArray(vao_);
    Upload(data);

    // ImGui units to clip space, y down.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Stored column by column. For a 1280 x 720 display at the origin, x = 0 maps to -1 and 1280
    // to 1, while y = 0 maps to 1 (the top) and 720 to -1.
    const float proj[16] = {2.f / (r - l), 0, 0, 0, 0, 2.f / (t - b), 0, 0, 0, 0, -1.f, 0,
                            (r + l) / (l - r), (t + b) / (b - t), 0, 1.f};
    for (const Program* p : {&textured_, &solid_}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->proj, 1, GL_FALSE, proj);
        if (p->tex >= 0) glUniform1i(p->tex, 0);
    }
    const ImVec2 scale = data.FramebufferScale;
    const Program* bound = &solid_;
    ImTextureID boundTexture = nullptr;
    bool scissorOn = false;
    int draws = 0;
    std::size_t first = 0;  // the command's first index in the uploaded buffer
    for (int i = 0; i < data.CmdListsCount; ++i) {
        for (const ImDrawCmd& cmd : data.CmdLists[i]->CmdBuffer) {
            const std::size_t at = first;
            // Advanced before any skip: Upload copied the indices of every command, so a clipped
            // one must still move the offset for those after it.
            first += cmd.ElemCount;
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;  // the HUD adds no callbacks
            // Clip rectangles are in ImGui units and become pixels here: at a scale of 2, x from
            // 10 to 110 becomes 20 to 220. Clamping to the framebuffer leaves an off-screen clip
            // empty, and it is skipped below, as glScissor rejects negative sizes.
            const float x0 = std::max((cmd.ClipRect.x - l) * scale.x, 0.f), y0 = std::max((cmd.ClipRect.y - t) * scale.y, 0.f);
            const float x1 = std::min((cmd.ClipRect.z - l) * scale.x, static_cast<float>(fbWidth));
            const float y1 = std::min((cmd.ClipRect.w - t) * scale.y, static_cast<float>(fbHeight));
            if (x1 <= x0 || y1 <= y0) continue;
            // A clip that leaves the whole screen needs no scissor test.
            const bool clips = x0 > 0.f || y0 > 0.f || x1 < static_cast<float>(fbWidth) || y1 < static_cast<float>(fbHeight);
            if (clips != scissorOn) SavedGlState::Set(GL_SCISSOR_TEST, scissorOn = clips);
            // GL counts scissor rows from the bottom. In a 720-pixel framebuffer, a clip from y =
            // 100 to 300 starts at 720 - 300 = 420 and is 200 high.
            if (clips)
                glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbHeight) - y1),
                          static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const Program* want = cmd.TextureId == kSolidTexture ? &solid_ : &textured_;
            // The setup loop above may have left either program current, so the first draw selects
            // its own whatever `bound` says.
            if (want != bound || draws == 0) glUseProgram((bound = want)->id);
            if (want == &textured_ && cmd.TextureId != boundTexture) {
                boundTexture = cmd.TextureId;
                glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(boundTexture)));
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(at * sizeof(std::uint32_t)));
            ++draws;
        }
    }
    saved.Restore();
    return draws;
}

// `depth` must hold one value per vertex, as attribute 3 is read in step with the others; a
// mismatch draws nothing. The list's clip rectangles are not applied, and each TextureId is taken
// as a GL texture name.
int HudGl::RenderWorld(const ImDrawList& list, const std::vector<float>& depth, GLuint sceneDepth, ImVec2 displaySize,
                       int fbWidth, int fbHeight) {
    if (!worldVao_ || fbWidth <= 0 || fbHeight <= 0 || list.IdxBuffer.Size == 0 ||
        depth.size() != static_cast<std::size_t>(list.VtxBuffer.Size))
        return 0;
    SavedGlState saved;
    saved.Save();
    // The window's depth buffer holds the scene unless it was drawn into a texture.
    BlendOver(sceneDepth == 0, fbWidth, fbHeight);
    glDepthFunc(GL_LEQUAL);
    // Texts test depth without writing it, so the transparent parts of a glyph's quad cannot hide
    // a text drawn later.
    glDepthMask(GL_FALSE);
    glBindVertexArray(worldVao_);
    indices_.clear();
    // Appended command by command, so the draw loop finds each range by summing ElemCount.
    // VtxOffset is added here because the draw calls pass no base vertex.
    for (const ImDrawCmd& cmd : list.CmdBuffer)
        for (unsigned k = 0; k < cmd.ElemCount; ++k) indices_.push_back(cmd.VtxOffset + list.IdxBuffer[cmd.IdxOffset + k]);
    glBindBuffer(GL_ARRAY_BUFFER, worldVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size * sizeof(ImDrawVert)), list.VtxBuffer.Data,
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, worldDepthVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(depth.size() * sizeof(float)), depth.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint32_t)),
                 indices_.data(), GL_STREAM_DRAW);
    // The same mapping as in Render for a display whose origin is 0, 0. The z it yields does not
    // matter, as the vertex shader replaces it with the text's depth.
    const float proj[16] = {2.f / displaySize.x, 0, 0, 0, 0, -2.f / displaySize.y, 0, 0, 0, 0, -1.f, 0, -1.f, 1.f, 0, 1.f};
    glUseProgram(world_.id);
    glUniformMatrix4fv(world_.proj, 1, GL_FALSE, proj);
    glUniform1i(world_.tex, 0);
    glUniform1i(world_.sceneDepth, 1);
    glUniform2f(world_.window, static_cast<float>(fbWidth), static_cast<float>(fbHeight));
    glUniform1i(world_.sampled, sceneDepth != 0 ? 1 : 0);
    // The scene depth goes on unit 1, leaving unit 0 for the glyph textures bound in the loop.
    if (sceneDepth) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, sceneDepth);
        glActiveTexture(GL_TEXTURE0);
    }
    int draws = 0;
    std::size_t first = 0;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.ElemCount == 0) continue;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * sizeof(std::uint32_t)));
        first += cmd.ElemCount;
        ++draws;
    }
    if (sceneDepth) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);  // the next frame's scene draws into it
        glActiveTexture(GL_TEXTURE0);
    }
    // Depth writes are switched back on here because SavedGlState does not carry the mask; while
    // it is off, glClear leaves the depth buffer unchanged.
    glDepthMask(GL_TRUE);
    saved.Restore();
    return draws;
}

}  // namespace frontend

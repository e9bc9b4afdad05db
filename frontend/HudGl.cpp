/*
 * Turns ImGui's per-frame draw data into OpenGL draws with two programs that share one vertex
 * shader and one vertex array. Init builds the programs and records the vertex layout, and must
 * succeed before Render draws anything. Render saves the caller's GL state, merges the lists into
 * one pair of buffers through Upload, walks the commands with one running index offset, then
 * restores the state. Upload and that walk must visit lists and commands in the same order, since
 * the offset is all that ties a command to its indices. Shutdown needs the context still current,
 * and afterwards Render returns 0.
 */
#include "frontend/HudGl.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/Log.h"
#include "frontend/Shaders.h"

namespace frontend {

namespace {

// Both programs link against this stage, so locations 0 to 2 must match the attribute pointers set
// in Init, and a fragment body may only read vUv and vColor, with these types. The body has no
// #version line of its own and goes through ShaderSource first.
const char* const kHudVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

const char* const kHudTexturedFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vColor * texture(uTexture, vUv); }
)";

// Returns 0 on failure, after logging the compiler's message, cut to what fits in the 1024-byte
// buffer. The caller owns a non-zero result and must delete it.
GLuint Stage(GLenum type, const char* body, bool gles, const char* what) {
    const std::string src = ShaderSource(body, gles);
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

    // Leaves texture unit 0 active, which Render's texture binds and the sampler value 0 rely on.
    // The element buffer binding is not saved because it belongs to the vertex array, so rebinding
    // the caller's array brings it back.
    void Save() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        // Read before the switch to unit 0, or the caller's active unit would be lost. The texture
        // binding is per unit, so it is read after the switch.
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
    void Restore() const {
        glUseProgram(static_cast<GLuint>(program));
        // Unit 0 is still active here, so its texture goes back before the caller's unit is
        // selected. Swapped, the texture would land on the wrong unit.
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

}  // namespace

// Expects p.id to be 0 on entry: when either stage fails, no program is created and that 0 is what
// signals the failure below.
bool HudGl::Build(Program& p, const char* fragmentBody, const char* what) {
    const GLuint vs = Stage(GL_VERTEX_SHADER, kHudVertexShader, gles_, what);
    const GLuint fs = Stage(GL_FRAGMENT_SHADER, fragmentBody, gles_, what);
    if (vs && fs) {
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        glLinkProgram(p.id);
    }
    // Once attached, a shader is only marked for deletion and lives as long as the program, so
    // both can be dropped here whether or not linking succeeds.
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
    // Gives -1 for a program with no active uTexture; Render checks for that before setting the
    // sampler.
    p.tex = glGetUniformLocation(p.id, "uTexture");
    return true;
}

bool HudGl::Init(bool gles) {
    // Must precede Build, which hands this flag to ShaderSource.
    gles_ = gles;
    // Fills take the vertex colour alone, as the debug lines do.
    if (!Build(textured_, kHudTexturedFragmentShader, "HUD picture") || !Build(solid_, kLineFragmentShader, "HUD fill")) {
        // The textured program may already exist when the solid one fails; Shutdown frees
        // whichever was made.
        Shutdown();
        return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    GLint vertexArray = 0, arrayBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Recorded in vao_ because that array is bound, so Render gets the index buffer back by
    // binding vao_ alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // Each pointer call captures the buffer now bound to GL_ARRAY_BUFFER. Upload later replaces
    // the contents of vbo_ but keeps its name, so the layout needs no second setup.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // Normalized bytes: 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(static_cast<GLuint>(vertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
    return true;
}

void HudGl::Shutdown() {
    for (Program* p : {&textured_, &solid_})
        if (p->id) glDeleteProgram(p->id), p->id = 0;
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    // Zeroed names make a repeated call harmless and make Render return early.
    vao_ = vbo_ = ibo_ = 0;
}

// Needs vao_ bound, since the index upload goes to whichever element buffer the current vertex
// array holds.
void HudGl::Upload(const ImDrawData& data) {
    vertices_.clear();
    indices_.clear();
    for (int i = 0; i < data.CmdListsCount; ++i) {
        const ImDrawList& list = *data.CmdLists[i];
        // With 100 vertices already stored, index 5 of a command whose VtxOffset is 0 becomes 105.
        // The merged indices are 32-bit so that the sum can outgrow ImGui's index type.
        const auto base = static_cast<std::uint32_t>(vertices_.size());
        vertices_.insert(vertices_.end(), list.VtxBuffer.begin(), list.VtxBuffer.end());
        // A long list's commands count their indices from a vertex offset of their own.
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            const std::uint32_t first = base + cmd.VtxOffset;
            const ImDrawIdx* idx = list.IdxBuffer.Data + cmd.IdxOffset;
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
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that drawing over an opaque target keeps it opaque: source
    // alpha 0.5 over 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // Matches scissorOn starting as false below; the loop only issues a change when the two
    // differ.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, fbWidth, fbHeight);
    glBindVertexArray(vao_);
    Upload(data);

    // ImGui units to clip space, y down.
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    // Column-major, translation in the last row as written. For a 1280 x 720 display at the
    // origin, y = 0 maps to 1 (top) and y = 720 to -1 (bottom).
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
            // Advanced before any skip, because Upload stored the indices of skipped commands too.
            // After commands of 6 and 12 indices the third starts at 18, byte offset 72.
            first += cmd.ElemCount;
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;  // the HUD adds no callbacks
            // Clip rectangles are in ImGui units; at scale 2 a span of 100 to 300 becomes pixels
            // 200 to 600, then is cut to the framebuffer.
            const float x0 = std::max((cmd.ClipRect.x - l) * scale.x, 0.f), y0 = std::max((cmd.ClipRect.y - t) * scale.y, 0.f);
            const float x1 = std::min((cmd.ClipRect.z - l) * scale.x, static_cast<float>(fbWidth));
            const float y1 = std::min((cmd.ClipRect.w - t) * scale.y, static_cast<float>(fbHeight));
            // Also keeps negative sizes away from glScissor, which rejects them.
            if (x1 <= x0 || y1 <= y0) continue;
            // A clip that leaves the whole screen needs no scissor test.
            const bool clips = x0 > 0.f || y0 > 0.f || x1 < static_cast<float>(fbWidth) || y1 < static_cast<float>(fbHeight);
            if (clips != scissorOn) SavedGlState::Set(GL_SCISSOR_TEST, scissorOn = clips);
            // GL counts scissor rows from the bottom: with a height of 720, a clip from y 100 to
            // 300 starts at 420 and is 200 high.
            if (clips)
                glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbHeight) - y1),
                          static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const Program* want = cmd.TextureId == kSolidTexture ? &solid_ : &textured_;
            if (want != bound || draws == 0) glUseProgram((bound = want)->id);
            // The id holds the GL texture name as a pointer value. Fills leave boundTexture alone,
            // so a picture drawn after a fill with the same texture needs no new bind.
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

}  // namespace frontend

/*
 * Builds a GL program from a vertex and a fragment source and records how draw code can feed its
 * uniforms. The constructor compiles both stages, links them and then reflects on the result; a
 * failure on the way leaves the name at 0 and the reason in the log. Reflection assigns texture
 * units to samplers and reads initial values for use when no property is set. The name belongs to
 * the device generation it was made in, which decides whether the destructor deletes it.
 */
#include <brio/engine/render/detail/shader_program.h>

#include <brio/engine/render/detail/gl.h>
#include <brio/engine/render/render_device.h>
#include <brio/engine/render/shader_ids.h>

namespace brio::engine::detail {
namespace {

// Returns 0 on failure, with the driver's message appended to the log under the name of its stage.
GLuint Compile(GLenum stage, const std::string& source, std::string& log) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // A driver may report a length of 0, so the buffer holds at least one character. Going through
    // c_str() below drops the terminator that GL counts in the length.
    std::string message(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, message.data());
    log += (stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + std::string(message.c_str());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

bool IsSampler(GLenum type) { return type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW; }

// A result of 0 tells Reflect that the type is not made of floats.
int32_t FloatsOf(GLenum type) {
  switch (type) {
    case GL_FLOAT: return 1;
    case GL_FLOAT_VEC2: return 2;
    case GL_FLOAT_VEC3: return 3;
    case GL_FLOAT_VEC4: return 4;
    case GL_FLOAT_MAT4: return 16;
    default: return 0;
  }
}

}  // namespace

std::string ShaderProgram::Prelude(bool vertex, const std::vector<std::string>& keywords) {
  // GLSL wants the version directive ahead of everything else, so the defines can only follow it.
  std::string text = "#version 450 core\n";
  text += vertex ? "#define BRIO_VERTEX 1\n" : "#define BRIO_FRAGMENT 1\n";
  for (const std::string& keyword : keywords) text += "#define " + keyword + " 1\n";
  // Declaring these in each program costs nothing: uniforms that the source does not use are
  // normally not active after linking, and Reflect then does not see them.
  text +=
      "uniform mat4 brio_ObjectToWorld;\n"
      "uniform mat4 brio_WorldToObject;\n"
      "uniform mat4 brio_MatrixV;\n"
      "uniform mat4 brio_MatrixP;\n"
      "uniform mat4 brio_MatrixVP;\n"
      "uniform mat4 brio_MatrixInvVP;\n"
      "uniform vec4 _WorldSpaceCameraPos;\n"
      "uniform vec4 _ScreenParams;\n"
      "uniform vec4 _ProjectionParams;\n";
  if (vertex) {
    text +=
        "layout(location = 0) in vec3 brio_Position;\n"
        "layout(location = 1) in vec3 brio_Normal;\n"
        "layout(location = 2) in vec4 brio_Tangent;\n"
        "layout(location = 3) in vec2 brio_UV;\n"
        "layout(location = 4) in vec4 brio_Color;\n"
        "layout(location = 5) in vec2 brio_UV2;\n"
        "layout(location = 6) in vec4 brio_BoneWeights;\n"
        "layout(location = 7) in uvec4 brio_BoneIndices;\n";
  }
  return text;
}

ShaderProgram::ShaderProgram(const std::string& vertexSource, const std::string& fragmentSource) {
  GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, log_);
  // Compiled even when the vertex stage failed, so that one attempt reports the errors of both.
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, log_);
  if (vertex == 0 || fragment == 0) {
    if (vertex != 0) glDeleteShader(vertex);
    if (fragment != 0) glDeleteShader(fragment);
    return;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // A linked program keeps its own executable, so the shader objects can go whether or not linking
  // succeeded.
  glDetachShader(program, vertex);
  glDetachShader(program, fragment);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string message(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(program, length, nullptr, message.data());
    log_ += "link: " + std::string(message.c_str());
    glDeleteProgram(program);
    return;
  }
  name_ = program;
  // Must be recorded with the name, and Reflect needs the name to query the program.
  generation_ = RenderDevice::generation();
  Reflect();
}

ShaderProgram::~ShaderProgram() {
  // GL names mean something only in the context that made them. After the device is reopened the
  // same number could belong to another program, which must not be deleted.
  if (name_ != 0 && RenderDevice::isOpen() && generation_ == RenderDevice::generation()) glDeleteProgram(name_);
}

void ShaderProgram::Reflect() {
  GLint count = 0;
  glGetProgramiv(name_, GL_ACTIVE_UNIFORMS, &count);
  int32_t nextUnit = 0;
  for (GLint i = 0; i < count; ++i) {
    char buffer[256];
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(name_, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type, buffer);
    std::string name(buffer, static_cast<size_t>(length));
    if (name.starts_with("gl_")) continue;
    ProgramUniform uniform;
    uniform.location = glGetUniformLocation(name_, name.c_str());
    if (uniform.location < 0) continue;  // a member of a block
    // GL reports an array under its first element, so "_Weights[0]" becomes "_Weights" to match
    // the property's name. The location was already looked up with the full name.
    if (name.ends_with("[0]")) name.resize(name.size() - 3);
    uniform.type = type;
    uniform.count = size;
    if (name == "brio_ObjectToWorld") {
      // Kept out of the uniform list because Prepare uploads both object matrices itself on each
      // draw.
      objectToWorld_ = uniform.location;
      continue;
    }
    if (name == "brio_WorldToObject") {
      worldToObject_ = uniform.location;
      continue;
    }
    uniform.propertyId = ShaderProperty::ToId(name);
    if (IsSampler(type)) {
      uniform.textureUnit = nextUnit++;
      // The unit is part of the program's state, so setting it once here is enough; draws then
      // only bind textures to units 0, 1, 2 and so on.
      glProgramUniform1i(name_, uniform.location, uniform.textureUnit);
    } else if (int32_t floats = FloatsOf(type); floats > 0) {
      uniform.defaults.resize(static_cast<size_t>(floats));
      glGetUniformfv(name_, uniform.location, uniform.defaults.data());
    } else if (type == GL_INT) {
      GLint value = 0;
      glGetUniformiv(name_, uniform.location, &value);
      // Kept as a float so that all defaults share one type; UploadFloats converts it back for
      // integer uniforms.
      uniform.defaults = {static_cast<float>(value)};
    } else {
      continue;  // types the engine does not feed keep their initialisers
    }
    uniforms_.push_back(std::move(uniform));
  }
}

}  // namespace brio::engine::detail

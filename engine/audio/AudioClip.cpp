/*
 * Turns a file, a block of bytes or ready-made samples into a shared const clip, or into an error
 * line. LoadFile and LoadMemory decode through DecodeBytes and finish in FromPcm, the one place
 * that checks the format and constructs a clip. A clip that was uploaded gives its buffer back to
 * the device when destroyed.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/VorbisDecoder.h"
#include "engine/audio/WavDecoder.h"

namespace engine {

namespace {

AudioClip::LoadResult Failure(const std::string& where, const std::string& reason) {
  return {nullptr, "AudioClip: " + where + ": " + reason};
}

// Picks the decoder from the file's first bytes.
bool DecodeBytes(std::span<const uint8_t> bytes, PcmBuffer& pcm, std::string& error) {
  if (bytes.empty()) {
    error = "file is empty";
    return false;
  }
  if (WavDecoder::LooksLikeWav(bytes)) return WavDecoder::Decode(bytes, pcm, error);
  if (VorbisDecoder::LooksLikeOgg(bytes)) return VorbisDecoder::Decode(bytes, pcm, error);
  error = "not a WAV or Ogg Vorbis file";
  return false;
}

}  // namespace

AudioClip::AudioClip(std::string name, PcmBuffer pcm) : name_(std::move(name)), pcm_(std::move(pcm)) {}

AudioClip::~AudioClip() {
  // Null for a clip that was never uploaded or whose device closed first, because the device's
  // destructor clears it; a closed device is therefore not called here.
  if (uploadedTo_ != nullptr) uploadedTo_->ReleaseClipBuffer(*this);
}

AudioClip::LoadResult AudioClip::LoadFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (ec || !fs::exists(status)) return Failure(path, "no such file");
  if (!fs::is_regular_file(status)) return Failure(path, "not a regular file");
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return Failure(path, "cannot read the file size (" + ec.message() + ")");
  if (size == 0) return Failure(path, "file is empty");
  if (size > kMaxFileBytes) {
    return Failure(
        path, "file is too large (" + std::to_string(size) + " bytes; at most " + std::to_string(kMaxFileBytes) + ")");
  }

  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A failed open needs no test of its own: reading from an unopened stream fails too, as does
  // reading a file that has shrunk since its size was taken.
  if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return Failure(path, "cannot read the file");
  }

  PcmBuffer pcm;
  std::string error;
  if (!DecodeBytes(bytes, pcm, error)) return Failure(path, error);  // the path, so it can be found
  return FromPcm(fs::path(path).stem().string(), std::move(pcm));
}

AudioClip::LoadResult AudioClip::LoadMemory(std::string name, std::span<const uint8_t> bytes) {
  PcmBuffer pcm;
  std::string error;
  if (!DecodeBytes(bytes, pcm, error)) return Failure(name, error);
  return FromPcm(std::move(name), std::move(pcm));
}

AudioClip::LoadResult AudioClip::FromPcm(std::string name, PcmBuffer pcm) {
  // length() divides by the sample rate and frameCount() by the channel count, so neither may be 0
  // in a finished clip. This test must also precede the modulo below.
  if (pcm.channels != 1 && pcm.channels != 2) {
    return Failure(name, "unsupported channel count " + std::to_string(pcm.channels) + " (mono or stereo only)");
  }
  if (pcm.sampleRate <= 0) return Failure(name, "sample rate must be positive");
  if (pcm.samples.empty()) return Failure(name, "no samples");
  // Five stereo samples leave 5 % 2 = 1, half a frame, and are refused; six make three frames.
  if (pcm.samples.size() % static_cast<size_t>(pcm.channels) != 0) {
    return Failure(name, "sample count is not a multiple of the channel count");
  }
  // std::make_shared cannot reach the private constructor, hence the plain new.
  return {std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(pcm))), {}};
}

}  // namespace engine

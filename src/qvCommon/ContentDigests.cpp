#include "qvCommon/ContentDigests.h"

#include "Customization.pb.h"
#include "qvCommonMinimal/FileSystem.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv {
namespace {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext newSha256() {
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    return context;
}

std::string finishHex(EVP_MD_CTX* context) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context, digest, &size) != 1) throw std::runtime_error("SHA-256 failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0xf]);
    }
    return text;
}

}  // namespace

std::string fileSha256(const std::string& path) {
    std::ifstream file(normalizePath(path), std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        const int error = errno;
        throw std::runtime_error("Cannot open \"" + path + "\": " + std::strerror(error) + ".");
    }
    DigestContext context = newSha256();
    char block[4096];
    while (file) {
        file.read(block, sizeof block);
        const std::streamsize got = file.gcount();
        if (got > 0) EVP_DigestUpdate(context.get(), block, static_cast<std::size_t>(got));
    }
    return finishHex(context.get());
}

std::string carPartsDigest(const CarFinalStateData& finalState) {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(finalState.parts_size()));
    for (const auto& part : finalState.parts()) paths.push_back(part.path());
    std::sort(paths.begin(), paths.end());
    std::string joined;
    for (const auto& path : paths) {
        joined += path;
        joined += '\n';
    }
    DigestContext context = newSha256();
    EVP_DigestUpdate(context.get(), joined.data(), joined.size());
    return finishHex(context.get());
}

}  // namespace qv

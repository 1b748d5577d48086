// The trust store's certificates, found by subject name and parsed only then.
#include "news/helper/trust_anchors.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/test_certificates.h"
#include "tests/test_support.h"

namespace voltarik::testing {
namespace {

using Certificate = std::unique_ptr<X509, X509Free>;

Certificate Parsed(const std::string& pem) {
  const std::unique_ptr<BIO, decltype(&BIO_free)> bio(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  return Certificate(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
}

// A PEM block of the first `bytes` of a certificate's DER form: cut short.
std::string Truncated(const std::string& pem, int bytes) {
  const Certificate certificate = Parsed(pem);
  unsigned char* der = nullptr;
  const int length = i2d_X509(certificate.get(), &der);
  const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio(bio.get(), PEM_STRING_X509, "", der, std::min(bytes, length));
  OPENSSL_free(der);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return {data, static_cast<std::size_t>(size)};
}

const TestAuthority& Wanted() {
  static const TestAuthority* const authority = new TestAuthority("Wanted authority");
  return *authority;
}
const TestAuthority& Namesake() {
  static const TestAuthority* const authority = new TestAuthority("Wanted authority");
  return *authority;
}
const TestAuthority& Other() {
  static const TestAuthority* const authority = new TestAuthority("Other authority");
  return *authority;
}

struct AnchorsCase {
  const char* name;
  std::string (*bundle)();
  int added;  // certificates the store holds afterwards, all named as the wanted one
  friend void PrintTo(const AnchorsCase& row, std::ostream* out) { *out << row.name; }
};

class TrustAnchorsTest : public ::testing::TestWithParam<AnchorsCase> {};

TEST_P(TrustAnchorsTest, AddsEveryCertificateOfTheNameAskedFor) {
  const std::string bundle = GetParam().bundle();
  TrustAnchors anchors(bundle);
  const std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(),
                                                                      X509_STORE_free);
  const Certificate wanted = Parsed(Wanted().CertificatePem());
  X509* found = anchors.AddNamed(X509_get_subject_name(wanted.get()), store.get());
  const STACK_OF(X509_OBJECT)* held = X509_STORE_get0_objects(store.get());
  ASSERT_EQ(sk_X509_OBJECT_num(held), GetParam().added);
  for (int i = 0; i < GetParam().added; ++i) {
    X509* in_store = X509_OBJECT_get0_X509(sk_X509_OBJECT_value(held, i));
    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(in_store), X509_get_subject_name(wanted.get())),
              0);
  }
  if (GetParam().added == 0) {
    EXPECT_EQ(found, nullptr);
  } else {
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(found), X509_get_subject_name(wanted.get())), 0);
  }
  // Asked again, it finds the same and adds nothing twice.
  EXPECT_EQ(anchors.AddNamed(X509_get_subject_name(wanted.get()), store.get()), found);
  EXPECT_EQ(sk_X509_OBJECT_num(X509_STORE_get0_objects(store.get())), GetParam().added);
}

INSTANTIATE_TEST_SUITE_P(
    Bundles, TrustAnchorsTest,
    ::testing::Values(
        AnchorsCase{"among others",
                    [] { return Other().CertificatePem() + Wanted().CertificatePem(); }, 1},
        AnchorsCase{"two of the name",
                    [] { return Wanted().CertificatePem() + Namesake().CertificatePem(); }, 2},
        AnchorsCase{"not there", [] { return Other().CertificatePem(); }, 0},
        AnchorsCase{"empty", [] { return std::string(); }, 0},
        AnchorsCase{"after blocks cut short or of garbage",
                    [] {
                      return Truncated(Wanted().CertificatePem(), 40) +
                             Truncated(Wanted().CertificatePem(), 3) +
                             "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n" +
                             "-----BEGIN PRIVATE KEY-----\nMIIB\n-----END PRIVATE KEY-----\n" +
                             Wanted().CertificatePem();
                    },
                    1}),
    [](const auto& info) { return Slug(info.param.name); });

}  // namespace
}  // namespace voltarik::testing

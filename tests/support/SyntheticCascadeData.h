#pragma once
// Synthetic data for cascade training, made where it is used: an object (a
// bright face with two dark eyes and a dark mouth band) drawn with jitter,
// cluttered backgrounds that never hold it, sample vector files and folders
// of background images, and scenes with one object at a known place. The
// trainer tests, the training function's tests, the tour and the benchmark
// share it. Plain C++ over OpenCV.
//
// Draws that feed one call are taken one statement at a time: the order in
// which a call's arguments are evaluated is each compiler's own, and the
// data (and the trainings the tests check) must not depend on the compiler.
// The order kept is the one the data were first made with.

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace synthcascade {

// A folder of its own under the system's temporary folder, removed with the object.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "cascade-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// Draws the object into `img` over `r`, jittered by about a sixteenth of its size.
inline void DrawObject(cv::Mat& img, const cv::Rect& r, cv::RNG& rng)
{
    const double jitter = std::max(1.0, r.width / 16.0);
    auto at = [&](double fx, double fy) {
        const double dy = rng.uniform(-jitter, jitter);
        const double dx = rng.uniform(-jitter, jitter);
        return cv::Point(r.x + cvRound(fx * r.width + dx), r.y + cvRound(fy * r.height + dy));
    };
    // The far corner is drawn before the near one.
    auto box = [&](double x0, double y0, double x1, double y1, const cv::Scalar& grey) {
        const cv::Point to = at(x1, y1);
        const cv::Point from = at(x0, y0);
        cv::rectangle(img, from, to, grey, cv::FILLED);
    };
    const int face = rng.uniform(170, 235);
    const int dark = rng.uniform(20, 70);
    box(0.05, 0.05, 0.95, 0.95, cv::Scalar(face));
    box(0.18, 0.22, 0.40, 0.42, cv::Scalar(dark));
    box(0.60, 0.22, 0.82, 0.42, cv::Scalar(dark));
    box(0.22, 0.62, 0.78, 0.78, cv::Scalar(dark + rng.uniform(0, 20)));
}

// Something like the object that is not it: a face without eyes, eyes
// without a face, a face upside down or in negative. Backgrounds hold these
// so that a cascade has to learn more than "a bright square".
inline void DrawDecoy(cv::Mat& img, const cv::Rect& r, cv::RNG& rng)
{
    const cv::Scalar light(rng.uniform(170, 235)), dark(rng.uniform(20, 70));
    auto box = [&](double x0, double y0, double x1, double y1, const cv::Scalar& grey) {
        cv::rectangle(img, cv::Point(r.x + cvRound(x0 * r.width), r.y + cvRound(y0 * r.height)),
                      cv::Point(r.x + cvRound(x1 * r.width), r.y + cvRound(y1 * r.height)), grey, cv::FILLED);
    };
    switch (rng.uniform(0, 4)) {
    case 0: // a face with a mouth but no eyes
        box(0.05, 0.05, 0.95, 0.95, light);
        box(0.22, 0.62, 0.78, 0.78, dark);
        break;
    case 1: // eyes without a face
        box(0.18, 0.22, 0.40, 0.42, dark);
        box(0.60, 0.22, 0.82, 0.42, dark);
        break;
    case 2: // upside down
        box(0.05, 0.05, 0.95, 0.95, light);
        box(0.18, 0.58, 0.40, 0.78, dark);
        box(0.60, 0.58, 0.82, 0.78, dark);
        box(0.22, 0.22, 0.78, 0.38, dark);
        break;
    default: // in negative
        box(0.05, 0.05, 0.95, 0.95, dark);
        box(0.18, 0.22, 0.40, 0.42, light);
        box(0.60, 0.22, 0.82, 0.42, light);
        box(0.22, 0.62, 0.78, 0.78, light);
    }
}

// A point of [0, size.width) x [0, size.height), its y drawn first.
inline cv::Point RandomPoint(cv::Size size, cv::RNG& rng)
{
    const int y = rng.uniform(0, size.height);
    return cv::Point(rng.uniform(0, size.width), y);
}

// Blurred noise of some brightness with lines, circles, bars of other greys
// and decoys.
inline cv::Mat Background(cv::Size size, cv::RNG& rng)
{
    cv::Mat noise(size, CV_32FC1);
    rng.fill(noise, cv::RNG::NORMAL, 0, 30);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), 1.0 + rng.uniform(0.0, 2.0));
    cv::Mat img;
    cv::Mat(noise + rng.uniform(50, 200)).convertTo(img, CV_8UC1);
    const int shapes = 3 + (size.area() / 400);
    for (int i = 0; i < shapes; ++i) {
        const cv::Point a = RandomPoint(size, rng);
        const cv::Point b = RandomPoint(size, rng);
        const cv::Scalar grey(rng.uniform(0, 256));
        switch (rng.uniform(0, 4)) {
        case 0:
            cv::line(img, a, b, grey, rng.uniform(1, 4));
            break;
        case 1: {
            const int thickness = rng.uniform(-1, 3);
            cv::circle(img, a, rng.uniform(2, std::max(3, size.width / 4)), grey, thickness);
            break;
        }
        case 2: {
            const int height = rng.uniform(2, 30);
            cv::rectangle(img, a, a + cv::Point(rng.uniform(2, 8), height), grey, cv::FILLED);
            break;
        }
        default:
            DrawDecoy(img, cv::Rect(a, cv::Size(1, 1) * rng.uniform(8, std::max(9, size.width / 3))), rng);
        }
    }
    return img;
}

inline void AddNoise(cv::Mat& img, cv::RNG& rng, double sigma)
{
    cv::Mat noise(img.size(), CV_32FC1);
    rng.fill(noise, cv::RNG::NORMAL, 0, sigma);
    cv::Mat sum;
    img.convertTo(sum, CV_32FC1);
    cv::Mat(sum + noise).convertTo(img, CV_8UC1);
}

// A window-sized positive: the object filling a background of that size,
// shifted by up to a pixel and up to a tenth smaller, as a detector's
// sliding window meets it between its steps and scales.
inline cv::Mat PositiveWindow(cv::Size window, cv::RNG& rng)
{
    cv::Mat img = Background(window, rng);
    const double s = rng.uniform(0.9, 1.0);
    const cv::Size size(cvRound(window.width * s), cvRound(window.height * s));
    const int dy = rng.uniform(-1, 2);
    const cv::Point at((window.width - size.width) / 2 + rng.uniform(-1, 2), (window.height - size.height) / 2 + dy);
    DrawObject(img, cv::Rect(at, size), rng);
    AddNoise(img, rng, 6);
    return img;
}

// A scene of `size` with one object of about `objectSide` pixels at the
// returned place.
inline cv::Mat Scene(cv::Size size, int objectSide, cv::RNG& rng, cv::Rect& object)
{
    cv::Mat img = Background(size, rng);
    const int side = cvRound(objectSide * rng.uniform(0.9, 1.2));
    object = cv::Rect(RandomPoint(size - cv::Size(side, side), rng), cv::Size(side, side));
    DrawObject(img, object, rng);
    AddNoise(img, rng, 6);
    return img;
}

// Writes samples of one size as a sample vector file whose header announces
// `announced` samples (by default as many as it holds).
inline bool WriteVectorFile(const std::string& path, const std::vector<cv::Mat>& samples,
                            std::int32_t announced = INT32_MIN)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const std::int32_t count = announced != INT32_MIN ? announced : static_cast<std::int32_t>(samples.size());
    const std::int32_t size = samples.empty() ? 0 : samples[0].rows * samples[0].cols;
    const std::int16_t zero = 0;
    bool ok = std::fwrite(&count, 4, 1, file) == 1 && std::fwrite(&size, 4, 1, file) == 1 &&
              std::fwrite(&zero, 2, 1, file) == 1 && std::fwrite(&zero, 2, 1, file) == 1;
    for (const cv::Mat& sample : samples) {
        const unsigned char gap = 0;
        ok = ok && std::fwrite(&gap, 1, 1, file) == 1;
        for (int r = 0; r < sample.rows; ++r)
            for (int c = 0; c < sample.cols; ++c) {
                const std::int16_t v = sample.at<uchar>(r, c);
                ok = ok && std::fwrite(&v, 2, 1, file) == 1;
            }
    }
    return std::fclose(file) == 0 && ok;
}

// Writes `count` background images of `size` as PNG files named bg<i>.png
// into `folder` and a list naming them (one path a line) at `listPath`
// when it is not empty; returns the paths.
inline std::vector<std::string> WriteBackgrounds(const std::string& folder, int count, cv::Size size, cv::RNG& rng,
                                                 const std::string& listPath = std::string())
{
    std::vector<std::string> paths;
    std::string list;
    for (int i = 0; i < count; ++i) {
        const std::string path = folder + "/bg" + std::to_string(i) + ".png";
        cv::imwrite(path, Background(size, rng));
        paths.push_back(path);
        list += path + "\r\n";
    }
    if (!listPath.empty()) {
        std::FILE* file = std::fopen(listPath.c_str(), "wb");
        if (file) {
            std::fwrite(list.data(), 1, list.size(), file);
            std::fclose(file);
        }
    }
    return paths;
}

// Positives of the window's size.
inline std::vector<cv::Mat> PositiveWindows(cv::Size window, int count, cv::RNG& rng)
{
    std::vector<cv::Mat> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back(PositiveWindow(window, rng));
    return samples;
}

// The share of `b` that overlaps `a`, as intersection over union.
inline double Overlap(const cv::Rect& a, const cv::Rect& b)
{
    const double common = (a & b).area();
    return common / (a.area() + b.area() - common);
}

} // namespace synthcascade

// SPDX-License-Identifier: Apache-2.0
// libmodel_jni as an Android library: the native library built by the
// project's CMakeLists.txt for every Android ABI, the Java classes of java/,
// keep rules that apps apply when they shrink their code, and a prefab
// package for apps with native code of their own.
// `./gradlew :assembleRelease` writes build/outputs/aar/model_jni-release.aar;
// ci/build-aar.sh assembles the same layout without Gradle, and
// ci/check-aar.sh checks either.
plugins {
    id("com.android.library")
    `maven-publish`
}

group = "com.tarn"
version = "1.2.0"
description = "Loads, animates and fills render buffers of MS3D and MD2 models in native code, for Android apps"

android {
    namespace = "com.tarn.model"
    compileSdk = 35
    ndkVersion = "27.2.12479018"

    defaultConfig {
        minSdk = 21
        ndk {
            abiFilters += listOf("arm64-v8a", "armeabi-v7a", "x86_64", "x86")
        }
        externalNativeBuild {
            cmake {
                // The library uses almost nothing of the C++ runtime: a
                // private static copy, hidden by the library's link flags.
                arguments += listOf("-DANDROID_STL=c++_static")
            }
        }
        consumerProguardFiles("consumer-rules.pro")
    }

    externalNativeBuild {
        cmake {
            path = file("../CMakeLists.txt")
            version = "3.22.1"
        }
    }

    sourceSets {
        getByName("main") {
            java.srcDirs("../java")
        }
    }

    compileOptions {
        sourceCompatibility = JavaVersion.VERSION_11
        targetCompatibility = JavaVersion.VERSION_11
    }

    // The prefab package: an app's CMake writes
    // find_package(model_jni REQUIRED CONFIG) and links model_jni::model_jni,
    // the library above with every public C header of include/. (The package
    // takes the project's name, model_jni; the module is the CMake target.)
    buildFeatures {
        prefabPublishing = true
    }
    prefab {
        create("model_jni") {
            headers = "../include"
        }
    }

    publishing {
        singleVariant("release") {
            withSourcesJar()
            withJavadocJar()
        }
    }
}

publishing {
    publications {
        register<MavenPublication>("release") {
            artifactId = "model-jni"
            version = project.version.toString()
            afterEvaluate {
                from(components["release"])
            }
        }
    }
}

// What every published module's POM says besides its coordinates: its name
// (the artifact id) and description, where the project lives, its licence,
// its source repository and who maintains it (gradle.properties), read when
// a POM is written rather than when the build is configured.
allprojects {
    plugins.withId("maven-publish") {
        fun pomProperty(name: String) = provider { property(name).toString() }
        extensions.configure<PublishingExtension> {
            publications.withType<MavenPublication>().configureEach {
                val publication = this
                pom {
                    name.set(provider { publication.artifactId })
                    description.set(provider { project.description })
                    url.set(pomProperty("pom.url"))
                    licenses {
                        license {
                            name.set("The Apache License, Version 2.0")
                            url.set("https://www.apache.org/licenses/LICENSE-2.0.txt")
                            distribution.set("repo")
                        }
                    }
                    scm {
                        url.set(pomProperty("pom.scm.url"))
                        connection.set(pomProperty("pom.scm.connection"))
                        developerConnection.set(pomProperty("pom.scm.developerConnection"))
                    }
                    developers {
                        developer {
                            id.set(pomProperty("pom.developer.id"))
                            name.set(pomProperty("pom.developer.name"))
                            email.set(pomProperty("pom.developer.email"))
                        }
                    }
                }
            }
        }
    }
}

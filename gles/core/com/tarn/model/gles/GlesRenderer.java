// SPDX-License-Identifier: Apache-2.0
package com.tarn.model.gles;

import com.tarn.model.FrontFace;
import com.tarn.model.Md2Instance;
import com.tarn.model.Md2Model;
import com.tarn.model.Ms3dInstance;
import com.tarn.model.Ms3dModel;
import java.nio.ByteBuffer;
import java.nio.FloatBuffer;
import java.util.ArrayList;
import java.util.List;

/**
 * Draws models of this library with OpenGL ES 2.0, as an app does: each part
 * (an MS3D group, or the MD2 model) lives in vertex buffer objects that are
 * updated only when the model's fill wrote new geometry, each into fresh
 * storage (orphaned with {@code glBufferData}, then written) so that the GPU
 * never waits for a frame it is still drawing; one {@code glDrawArrays(GL_TRIANGLES)} per part, in its material
 * colour or texture, lit by a Lambert term from the normals over an ambient
 * floor; the planar shadow, when the model has one, blended with its
 * per-corner colours under the model; depth test on, back faces culled with
 * the winding the model reports.
 *
 * <p>All calls go through {@link Gles}, so the same code runs on Android and
 * on the desktop. Use a renderer on the thread whose GL context was current
 * when it was made. Drawing a frame allocates nothing.
 *
 * <p>A renderer and its meshes belong to the context they were made in. When
 * that context is lost (Android destroys a paused {@code GLSurfaceView}'s),
 * call {@link #rebuild()} once the new one is current
 * ({@code onSurfaceCreated}): the programs, buffers and textures of every open
 * mesh are made again from their models (until then, {@code add} refuses with
 * an {@link IllegalStateException}). Or make a new renderer and meshes and
 * close the old ones: objects of a context that is no longer current are
 * forgotten, never deleted by name in the current one (this needs a binding
 * whose {@link Gles#currentContext()} tells contexts apart, as the Android and
 * JOGL bindings do).
 *
 * <p>A frame: {@link #beginFrame}, {@link #setViewProjection},
 * {@link #setLight}, then {@link #draw} for each mesh.
 *
 * <p>Many characters of one model: one mesh of the model
 * ({@link #add(Ms3dModel, TextureSource)}) uploads its texture coordinates and
 * textures once; a mesh of each instance ({@link #add(Ms3dInstance, GlesMesh)})
 * adds only that instance's pose streams; each is drawn with its own model
 * matrix ({@link #draw(GlesMesh, float[], int)}).
 */
public final class GlesRenderer implements AutoCloseable {
    /** The share of a surface's colour that it keeps where the light does not reach. */
    static final float AMBIENT = 0.3f;
    /** The texture size assumed of a binding that cannot query the GL's. */
    static final int ASSUMED_MAX_TEXTURE_SIZE = 2048;

    private final Gles gl;
    /** The meshes not yet closed, made again by {@link #rebuild()}. */
    private final List<GlesMesh> meshes = new ArrayList<>();
    /** The context the GL objects live in, as the binding tells it; null when it cannot. */
    private Object context;
    /** Counts the contexts this renderer has made its objects in. */
    private int generation;
    private SurfaceProgram surface;
    private int shadow;
    private int shadowMatrix, shadowModel;
    /** The model matrix of {@link #draw(GlesMesh)}. */
    private static final float[] IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    /** The draw's model matrix for normals (its 3 × 3 part's cofactors, signed), column-major 4 × 4. */
    private final float[] normalMatrix = new float[16];
    private final float[] viewProjection = new float[16];
    private float lightX, lightY = 1, lightZ;
    /** The largest texture side of the current context's GL. */
    private int maxTextureSize;
    private boolean closed;
    /** The programs of skinning on the GPU, made at the first {@link #addGpuSkinned}. */
    private GpuSkinning gpuSkinning;

    /**
     * Compiles the programs in the current context.
     *
     * @param gl the GL calls of the current context
     * @throws IllegalStateException with the compiler's log when a program does not build
     */
    public GlesRenderer(Gles gl) {
        this.gl = gl;
        viewProjection[0] = viewProjection[5] = viewProjection[10] = viewProjection[15] = 1;
        context = gl.currentContext();
        setUpContext();
    }

    private void setUpContext() {
        maxTextureSize = queryMaxTextureSize();
        surface = new SurfaceProgram(gl, program(Shaders.SURFACE_VERTEX, Shaders.SURFACE_FRAGMENT));
        shadow = program(Shaders.SHADOW_VERTEX, Shaders.SHADOW_FRAGMENT);
        shadowMatrix = gl.glGetUniformLocation(shadow, "uViewProjection");
        shadowModel = gl.glGetUniformLocation(shadow, "uModel");
    }

    /**
     * Makes everything again in the GL context current now, after the one
     * this renderer was made in was lost: the programs, and every open mesh's
     * buffers and textures from its model (the textures decoded again from
     * their source). The old objects are forgotten, not deleted: they went
     * with their context. Meshes keep working as before. When the binding
     * tells that the renderer's own context is still current, nothing was lost
     * and nothing is done.
     *
     * @throws IllegalStateException when the renderer is closed, or a program does not build
     */
    public void rebuild() {
        if (closed) throw new IllegalStateException("renderer closed");
        Object now = gl.currentContext();
        if (now != null && now.equals(context)) return;
        context = now;
        generation++;
        for (GlesMesh m : meshes) m.geometry.forget();
        if (gpuSkinning != null) gpuSkinning.forget();
        setUpContext();
        for (GlesMesh m : meshes) m.create();
    }

    /** Whether the context of this renderer's objects is current (true when the binding cannot tell). */
    boolean contextCurrent() {
        return context == null || context.equals(gl.currentContext());
    }

    /** Counts the contexts this renderer has made its objects in; shared parts of another generation are made again. */
    int generation() {
        return generation;
    }

    /** A mesh of this renderer was closed. */
    void closed(GlesMesh mesh) {
        meshes.remove(mesh);
    }

    /**
     * The GL calls this renderer makes.
     *
     * @return the {@link Gles} given at construction
     */
    public Gles gl() {
        return gl;
    }
    /**
     * Starts a frame: sets the viewport to the whole surface and clears colour
     * and depth.
     *
     * @param width surface width in pixels
     * @param height surface height in pixels
     * @param red background, 0 to 1
     * @param green background, 0 to 1
     * @param blue background, 0 to 1
     */
    public void beginFrame(int width, int height, float red, float green, float blue) {
        gl.glViewport(0, 0, width, height);
        gl.glDepthMask(true);
        gl.glColorMask(true, true, true, true);
        gl.glClearColor(red, green, blue, 1);
        gl.glClear(Gles.GL_COLOR_BUFFER_BIT | Gles.GL_DEPTH_BUFFER_BIT);
    }

    /**
     * Sets the view-projection matrix of the next draws.
     *
     * @param matrix 16 floats column by column (OpenGL's order)
     * @param offset where they start in {@code matrix}
     */
    public void setViewProjection(float[] matrix, int offset) {
        System.arraycopy(matrix, offset, viewProjection, 0, 16);
    }

    /**
     * Sets the light of the next draws.
     *
     * @param x direction towards the light in world space (where the model
     *     matrix of a draw puts the mesh); it need not be of unit length
     * @param y direction towards the light
     * @param z direction towards the light
     * @throws IllegalArgumentException when the direction has no length
     */
    public void setLight(float x, float y, float z) {
        float n = (float) Math.sqrt(x * x + y * y + z * z);
        if (!(n > 0)) throw new IllegalArgumentException("light direction of length 0");
        lightX = x / n;
        lightY = y / n;
        lightZ = z / n;
    }

    /** Colour of an MS3D group without a material. */
    static final float[] MS3D_DEFAULT_COLOR = {0.75f, 0.75f, 0.78f};
    /** Colour of an MD2 model without a skin. */
    static final float[] MD2_DEFAULT_COLOR = {0.8f, 0.78f, 0.72f};

    /**
     * Puts an MS3D model on the GPU: one part per group, in its material's
     * diffuse colour or with its material's texture from {@code textures}.
     * Fills the model once; the streams its options enable are uploaded.
     *
     * @param model an open model; it must stay open while the mesh is drawn
     * @param textures where texture names are looked up, or null for none
     * @return the mesh, to draw and to close
     */
    public GlesMesh add(Ms3dModel model, TextureSource textures) {
        if (closed) throw new IllegalStateException("renderer closed");
        Ms3dModel.Options options = model.options();
        int groups = model.groupCount();
        FloatBuffer[][] streams = FilledStreams.streams(groups, options.normals(), options.shadows(), model::positions,
                model::normals, model::shadowPositions, model::shadowColors);
        ModelParts shared = parts(model, textures);
        return mesh(shared, new FilledStreams(shared.triangles(), streams, () -> model.fill() ? FilledStreams.ALL : 0));
    }

    /** An MS3D model's parts: per group its material's diffuse colour or texture, and its texture coordinates. */
    static ModelParts parts(Ms3dModel model, TextureSource textures) {
        List<Ms3dModel.Material> materials = model.materials();
        ModelParts.Part[] parts = new ModelParts.Part[model.groupCount()];
        for (int g = 0; g < parts.length; g++) {
            int m = model.materialIndex(g);
            float[] color = m >= 0 ? materials.get(m).diffuse() : MS3D_DEFAULT_COLOR;
            parts[g] = new ModelParts.Part(model.triangleCount(g), color, model.texCoords(g), model.textureName(g));
        }
        return new ModelParts(model, parts, frontFace(model.frontFace()), textures);
    }

    /** An MD2 model's one part: the first of its skins found, else {@code skin}, and its texture coordinates. */
    static ModelParts parts(Md2Model model, TextureSource textures, String skin) {
        List<String> skins = new ArrayList<>(model.textureNames());
        skins.add(skin);
        ModelParts.Part part = new ModelParts.Part(model.triangleCount(), MD2_DEFAULT_COLOR, model.texCoords(),
                skins.toArray(new String[0]));
        return new ModelParts(model, new ModelParts.Part[] {part}, frontFace(model.frontFace()), textures);
    }

    /**
     * Puts an MD2 model on the GPU as one part, with the first of its skins
     * that {@code textures} finds, or else the skin named {@code skin}.
     *
     * @param model an open model; it must stay open while the mesh is drawn
     * @param textures where skin names are looked up, or null for none
     * @param skin a skin to try after the file's own, or null
     * @return the mesh, to draw and to close
     */
    public GlesMesh add(Md2Model model, TextureSource textures, String skin) {
        if (closed) throw new IllegalStateException("renderer closed");
        Md2Model.Options options = model.options();
        FloatBuffer[][] streams = FilledStreams.streams(1, options.normals(), options.shadows(), p -> model.positions(),
                p -> model.normals(), p -> model.shadowPositions(), p -> model.shadowColors());
        ModelParts shared = parts(model, textures, skin);
        return mesh(shared, new FilledStreams(shared.triangles(), streams, new Md2Fill(model)));
    }

    /**
     * Puts an MS3D model on the GPU to be skinned there: the bind pose and
     * each corner's joints and weights are uploaded once
     * ({@link Ms3dModel#skinningData()}), with the texture coordinates and
     * textures that {@link #add(Ms3dModel, TextureSource)} uses; a draw then
     * sends only the joint palette of the model's current pose
     * ({@link Ms3dModel#skinPalette}) and never fills the model. The picture
     * is the one {@code add} draws. A model whose palette does not fit the
     * vertex uniforms ({@code GL_MAX_VERTEX_UNIFORM_VECTORS}: 3 per joint
     * beside 17 of the program's own, so 37 joints where only the 128 that
     * OpenGL ES 2.0 promises are there), a model loaded with shadows (the
     * planar shadow is made from the filled positions), or a {@link Gles}
     * without {@code glGetIntegerv} and {@code glUniform4fv} gets the mesh of
     * {@code add} instead; {@link GlesMesh#skinning()} says which and why.
     *
     * @param model an open model; it must stay open while the mesh is drawn
     * @param textures where texture names are looked up, or null for none
     * @return the mesh, to draw and to close
     */
    public GlesMesh addGpuSkinned(Ms3dModel model, TextureSource textures) {
        return gpuSkinning().add(model, textures);
    }

    /**
     * Puts an MD2 model on the GPU with every decoded frame uploaded once
     * (positions and normals per corner, as the fill writes them at each
     * whole frame), with the texture coordinates and skin that
     * {@link #add(Md2Model, TextureSource, String)} uses; a draw then sends
     * only which two frames to blend and the weight, and never fills the
     * model. The picture is the one {@code add} draws. A model whose frames
     * take more than the frame budget ({@link #setGpuFrameBudget(long)}, 16
     * MiB unless set), a model loaded with shadows, or a {@link Gles} whose
     * program does not build gets the mesh of {@code add} instead;
     * {@link GlesMesh#skinning()} says which and why. Making the mesh poses
     * the model at every frame and then back at its frame.
     *
     * @param model an open model; it must stay open while the mesh is drawn
     * @param textures where skin names are looked up, or null for none
     * @param skin a skin to try after the file's own, or null
     * @return the mesh, to draw and to close
     */
    public GlesMesh addGpuSkinned(Md2Model model, TextureSource textures, String skin) {
        return gpuSkinning().add(model, textures, skin);
    }

    /**
     * Puts an instance of an MS3D model on the GPU to be skinned there,
     * drawing from the bind pose, joints, weights, texture coordinates and
     * textures of its model's GPU-skinned mesh (none of them is uploaded
     * again); a draw sends only the instance's joint palette
     * ({@link Ms3dInstance#skinPalette}) and never fills the instance. When
     * the model's mesh is filled on the CPU (it did not fit), the instance's
     * is too, as {@link #add(Ms3dInstance, GlesMesh)} makes it;
     * {@link GlesMesh#skinning()} says so.
     *
     * @param instance an open instance; it must stay open while the mesh is drawn
     * @param model a mesh of this renderer made of {@code instance.model()} by
     *     {@link #addGpuSkinned(Ms3dModel, TextureSource)}, not closed; it must
     *     stay open while the instance's mesh is drawn (the buffers are its own)
     * @return the mesh, to draw (with a model matrix per instance) and to close
     * @throws IllegalArgumentException when {@code model} is another model's mesh or another renderer's
     * @throws IllegalStateException when the renderer or {@code model} is closed
     */
    public GlesMesh addGpuSkinned(Ms3dInstance instance, GlesMesh model) {
        return gpuSkinning().add(instance, model);
    }

    /**
     * Bytes of GPU memory the decoded frames of one MD2 model may take by
     * default in {@link #addGpuSkinned(Md2Model, TextureSource, String)}: 16 MiB.
     */
    public static final long GPU_FRAME_BUDGET = 16L << 20;

    /**
     * Sets how many bytes of GPU memory the decoded frames of one MD2 model may
     * take in later {@link #addGpuSkinned(Md2Model, TextureSource, String)}
     * calls: 24 bytes per corner and frame (12 without normals).
     *
     * @param bytes the budget, 0 or more
     * @throws IllegalArgumentException when {@code bytes} is negative
     */
    public void setGpuFrameBudget(long bytes) {
        if (bytes < 0) throw new IllegalArgumentException("negative frame budget " + bytes);
        gpuSkinning().frameBudget = bytes;
    }

    private GpuSkinning gpuSkinning() {
        if (closed) throw new IllegalStateException("renderer closed");
        if (gpuSkinning == null) gpuSkinning = new GpuSkinning(this);
        return gpuSkinning;
    }

    /** The program of filled surfaces. */
    SurfaceProgram surfaceProgram() {
        return surface;
    }

    /**
     * An MD2 model's fill as the streams it wrote: the shadow colours change
     * only with the shadow settings, not with the pose.
     */
    private static final class Md2Fill implements FilledStreams.Fill {
        private final Md2Model model;
        private int colorWrites;

        Md2Fill(Md2Model model) {
            this.model = model;
            colorWrites = model.shadowColorWrites();
        }

        @Override
        public int fill() {
            if (!model.fill()) return 0;
            int writes = model.shadowColorWrites();
            int colors = writes != colorWrites ? 1 << FilledStreams.SHADOW_COLORS : 0;
            colorWrites = writes;
            return FilledStreams.POSE | colors;
        }
    }

    /**
     * Puts an instance of an MS3D model on the GPU, drawing with the texture
     * coordinates, textures and colours of a mesh of its model, which are
     * not uploaded again: any number of instances share them, and only each
     * instance's own pose streams are new. Fills the instance once.
     *
     * @param instance an open instance; it must stay open while the mesh is drawn
     * @param model a mesh of this renderer made of {@code instance.model()}, not
     *     closed; it may be closed before the instance's mesh (what they share
     *     lives until the last mesh that draws with it is closed)
     * @return the mesh, to draw (with a model matrix per instance) and to close
     * @throws IllegalArgumentException when {@code model} is another model's mesh or another renderer's
     */
    public GlesMesh add(Ms3dInstance instance, GlesMesh model) {
        Ms3dModel.Options options = instance.model().options();
        FloatBuffer[][] streams = FilledStreams.streams(instance.groupCount(), options.normals(), options.shadows(),
                instance::positions, instance::normals, instance::shadowPositions, instance::shadowColors);
        return share(model, instance.model(), streams, () -> instance.fill() ? FilledStreams.ALL : 0);
    }

    /**
     * Puts an instance of an MD2 model on the GPU, drawing with the texture
     * coordinates and skin of a mesh of its model, which are not uploaded
     * again; only the instance's own pose streams are new. Fills the
     * instance once.
     *
     * @param instance an open instance; it must stay open while the mesh is drawn
     * @param model a mesh of this renderer made of {@code instance.model()}, not
     *     closed; it may be closed before the instance's mesh
     * @return the mesh, to draw (with a model matrix per instance) and to close
     * @throws IllegalArgumentException when {@code model} is another model's mesh or another renderer's
     */
    public GlesMesh add(Md2Instance instance, GlesMesh model) {
        Md2Model.Options options = instance.model().options();
        FloatBuffer[][] streams = FilledStreams.streams(1, options.normals(), options.shadows(),
                p -> instance.positions(), p -> instance.normals(), p -> instance.shadowPositions(),
                p -> instance.shadowColors());
        return share(model, instance.model(), streams, () -> instance.fill() ? FilledStreams.ALL : 0);
    }

    /**
     * A mesh that draws with the shared parts of another mesh of the same
     * model: its texture coordinates and textures are not uploaded again.
     *
     * @param base a mesh of this renderer, not closed
     * @param model the model that the new mesh's buffers belong to (the model of an instance)
     */
    GlesMesh share(GlesMesh base, Object model, FloatBuffer[][] streams, FilledStreams.Fill fill) {
        checkShared(base, model);
        return mesh(base.model, new FilledStreams(base.model.triangles(), streams, fill));
    }

    /** Checks that a mesh to share is this renderer's, open, and of the model. */
    void checkShared(GlesMesh base, Object model) {
        if (closed) throw new IllegalStateException("renderer closed");
        if (base.renderer() != this) throw new IllegalArgumentException("the mesh belongs to another renderer");
        if (base.closed()) throw new IllegalStateException("mesh closed");
        if (base.model.source != model) throw new IllegalArgumentException("the mesh is of another model");
    }

    /**
     * Makes a mesh in this renderer's context.
     *
     * @throws IllegalStateException when the binding tells that another context is current: the
     *     renderer's was lost, and its programs with it, until {@link #rebuild()}
     */
    GlesMesh mesh(ModelParts shared, MeshGeometry geometry) {
        if (!contextCurrent())
            throw new IllegalStateException("the renderer's GL context is not current: after a lost context, call rebuild()");
        GlesMesh mesh = new GlesMesh(this, shared, geometry);
        meshes.add(mesh);
        return mesh;
    }

    /**
     * {@code glFrontFace}'s argument for a model's winding.
     *
     * @param face what the model reports
     * @return {@link Gles#GL_CW} or {@link Gles#GL_CCW}
     */
    public static int frontFace(FrontFace face) {
        return face == FrontFace.CLOCKWISE ? Gles.GL_CW : Gles.GL_CCW;
    }

    /**
     * Draws a mesh where its model's coordinates are: fills its model,
     * uploads what the fill wrote, then draws the shadow (when the mesh has
     * one) and every part.
     *
     * @param mesh a mesh of this renderer, not closed
     * @throws IllegalStateException when the renderer or the mesh is closed
     */
    public void draw(GlesMesh mesh) {
        draw(mesh, IDENTITY, 0);
    }

    /**
     * Draws a mesh placed in the world by a model matrix: fills its model,
     * uploads what the fill wrote, then draws the shadow (when the mesh has
     * one) and every part. Normals follow the matrix (by its inverse
     * transpose), the light stays where {@link #setLight} put it, and a
     * mirroring matrix turns the winding with it.
     *
     * @param mesh a mesh of this renderer, not closed
     * @param model 16 floats column by column (OpenGL's order): model space to world space
     * @param offset where they start in {@code model}
     * @throws IllegalStateException when the renderer or the mesh is closed
     */
    public void draw(GlesMesh mesh, float[] model, int offset) {
        if (closed) throw new IllegalStateException("renderer closed");
        if (mesh.renderer() != this) throw new IllegalArgumentException("the mesh belongs to another renderer");
        if (offset < 0 || offset > model.length - 16)
            throw new IndexOutOfBoundsException("16 floats from " + offset + " of " + model.length);
        mesh.update();
        MeshGeometry geometry = mesh.geometry;
        ModelParts.Part[] parts = mesh.model.parts;
        boolean mirrored = normalMatrix(model, offset) < 0;
        gl.glEnable(Gles.GL_DEPTH_TEST);
        if (geometry.hasShadow()) drawShadow(geometry, parts, model, offset);

        SurfaceProgram program = geometry.surfaceProgram(this);
        gl.glUseProgram(program.id);
        gl.glUniformMatrix4fv(program.viewProjection, 1, false, viewProjection, 0);
        gl.glUniformMatrix4fv(program.model, 1, false, model, offset);
        gl.glUniformMatrix4fv(program.normalMatrix, 1, false, normalMatrix, 0);
        gl.glUniform3f(program.light, lightX, lightY, lightZ);
        gl.glUniform1i(program.texture, 0);
        geometry.beginSurface(this);
        gl.glEnable(Gles.GL_CULL_FACE);
        gl.glCullFace(Gles.GL_BACK);
        int front = mesh.model.frontFace;
        gl.glFrontFace(mirrored ? (front == Gles.GL_CW ? Gles.GL_CCW : Gles.GL_CW) : front);
        gl.glDepthFunc(Gles.GL_LESS);
        gl.glDepthMask(true);
        gl.glActiveTexture(Gles.GL_TEXTURE0);
        gl.glEnableVertexAttribArray(Shaders.POSITION);
        for (int i = 0; i < parts.length; i++) {
            ModelParts.Part p = parts[i];
            if (p.triangles == 0) continue;
            geometry.bindSurface(this, i);
            int texture = mesh.texture(i);
            if (texture != 0) {
                gl.glEnableVertexAttribArray(Shaders.TEXCOORD);
                attribute(Shaders.TEXCOORD, p.texCoordVbo, 2);
                gl.glBindTexture(Gles.GL_TEXTURE_2D, texture);
                gl.glUniform1f(program.textured, 1);
            } else {
                gl.glDisableVertexAttribArray(Shaders.TEXCOORD);
                gl.glBindTexture(Gles.GL_TEXTURE_2D, 0);
                gl.glUniform1f(program.textured, 0);
            }
            gl.glUniform4f(program.color, p.color[0], p.color[1], p.color[2], 1);
            gl.glDrawArrays(Gles.GL_TRIANGLES, 0, 3 * p.triangles);
        }
        gl.glDisableVertexAttribArray(Shaders.NORMAL);
        gl.glDisableVertexAttribArray(Shaders.TEXCOORD);
        geometry.endSurface(this);
        gl.glBindBuffer(Gles.GL_ARRAY_BUFFER, 0);
    }

    /**
     * The shadow is drawn in two passes without culling (its triangles are
     * mirrored): the first lays down the depth of its nearest surface, the
     * second blends that surface's colour once per pixel, so that where the
     * mirrored model overlaps itself the shadow does not darken twice.
     */
    private void drawShadow(MeshGeometry geometry, ModelParts.Part[] parts, float[] model, int offset) {
        gl.glUseProgram(shadow);
        gl.glUniformMatrix4fv(shadowMatrix, 1, false, viewProjection, 0);
        gl.glUniformMatrix4fv(shadowModel, 1, false, model, offset);
        gl.glDisable(Gles.GL_CULL_FACE);
        gl.glEnableVertexAttribArray(Shaders.POSITION);
        gl.glEnableVertexAttribArray(Shaders.COLOR);
        for (int pass = 0; pass < 2; pass++) {
            boolean colour = pass == 1;
            gl.glColorMask(colour, colour, colour, colour);
            gl.glDepthMask(!colour);
            gl.glDepthFunc(colour ? Gles.GL_LEQUAL : Gles.GL_LESS);
            if (colour) {
                gl.glEnable(Gles.GL_BLEND);
                gl.glBlendFunc(Gles.GL_SRC_ALPHA, Gles.GL_ONE_MINUS_SRC_ALPHA);
            }
            for (int i = 0; i < parts.length; i++)
                if (parts[i].triangles != 0 && geometry.bindShadow(this, i))
                    gl.glDrawArrays(Gles.GL_TRIANGLES, 0, 3 * parts[i].triangles);
        }
        // Later passes must not write the mirrored model's depth twice; the
        // shadow lies below the model's lowest point, so the model drawn next
        // is nearer wherever both cover a pixel.
        gl.glDisable(Gles.GL_BLEND);
        gl.glColorMask(true, true, true, true);
        gl.glDepthMask(true);
        gl.glDisableVertexAttribArray(Shaders.COLOR);
    }

    /** Points a vertex attribute at a buffer object of floats. */
    void attribute(int index, int vbo, int size) {
        gl.glBindBuffer(Gles.GL_ARRAY_BUFFER, vbo);
        gl.glVertexAttribPointer(index, size, Gles.GL_FLOAT, false, 0, 0);
    }

    /**
     * Points the normal attribute at a buffer object, or, for none, lights
     * every surface fully: the one normal is the light carried back into
     * model space (by the model matrix's transpose, which the normal matrix
     * undoes up to a positive factor).
     */
    void normals(int vbo) {
        if (vbo != 0) {
            gl.glEnableVertexAttribArray(Shaders.NORMAL);
            attribute(Shaders.NORMAL, vbo, 3);
        } else {
            gl.glDisableVertexAttribArray(Shaders.NORMAL);
            float[] m = modelForNormals;
            int o = modelForNormalsOffset;
            gl.glVertexAttrib4f(Shaders.NORMAL, m[o] * lightX + m[o + 1] * lightY + m[o + 2] * lightZ,
                    m[o + 4] * lightX + m[o + 5] * lightY + m[o + 6] * lightZ,
                    m[o + 8] * lightX + m[o + 9] * lightY + m[o + 10] * lightZ, 0);
        }
    }

    /** The model matrix of the draw in progress, for {@link #normals}. */
    private float[] modelForNormals = IDENTITY;
    private int modelForNormalsOffset;

    /**
     * Writes the normal matrix of a model matrix: the cofactors of its 3 × 3
     * part, times the sign of its determinant, which is the inverse transpose
     * times a positive factor (the shader divides by the normal's length), so
     * that no matrix needs dividing, and the identity gives itself.
     *
     * @return the determinant of the 3 × 3 part
     */
    private float normalMatrix(float[] m, int o) {
        modelForNormals = m;
        modelForNormalsOffset = o;
        // Column-major: element (row r, column c) at o + 4c + r.
        float a = m[o], b = m[o + 4], c = m[o + 8];
        float d = m[o + 1], e = m[o + 5], f = m[o + 9];
        float g = m[o + 2], h = m[o + 6], i = m[o + 10];
        float[] n = normalMatrix;
        float c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
        float c10 = c * h - b * i, c11 = a * i - c * g, c12 = b * g - a * h;
        float c20 = b * f - c * e, c21 = c * d - a * f, c22 = a * e - b * d;
        float det = a * c00 + b * c01 + c * c02;
        float sign = det < 0 ? -1 : 1;
        // The cofactor matrix C has C(r, c) = crc; stored column-major.
        n[0] = sign * c00;
        n[1] = sign * c10;
        n[2] = sign * c20;
        n[4] = sign * c01;
        n[5] = sign * c11;
        n[6] = sign * c21;
        n[8] = sign * c02;
        n[9] = sign * c12;
        n[10] = sign * c22;
        n[15] = 1;
        return det;
    }

    /**
     * Deletes the programs when their context is current (objects of a lost
     * context are only forgotten). Meshes are closed on their own.
     */
    @Override
    public void close() {
        if (closed) return;
        closed = true;
        if (!contextCurrent()) return;
        gl.glDeleteProgram(surface.id);
        gl.glDeleteProgram(shadow);
        if (gpuSkinning != null) gpuSkinning.delete();
    }

    /** Compiles and links a program with the attribute locations of {@link Shaders} and {@link SkinningShaders}. */
    int program(String vertexSource, String fragmentSource) {
        int vs = shader(Gles.GL_VERTEX_SHADER, vertexSource), fs = shader(Gles.GL_FRAGMENT_SHADER, fragmentSource);
        int p = gl.glCreateProgram();
        gl.glAttachShader(p, vs);
        gl.glAttachShader(p, fs);
        gl.glBindAttribLocation(p, Shaders.POSITION, "aPosition");
        gl.glBindAttribLocation(p, Shaders.NORMAL, "aNormal");
        gl.glBindAttribLocation(p, Shaders.TEXCOORD, "aTexCoord");
        gl.glBindAttribLocation(p, Shaders.COLOR, "aColor");
        for (int i = 0; i < SkinningShaders.ATTRIBUTE_NAMES.length; i++)
            gl.glBindAttribLocation(p, SkinningShaders.ATTRIBUTE_LOCATIONS[i], SkinningShaders.ATTRIBUTE_NAMES[i]);
        gl.glLinkProgram(p);
        int[] status = new int[1];
        gl.glGetProgramiv(p, Gles.GL_LINK_STATUS, status, 0);
        gl.glDeleteShader(vs);
        gl.glDeleteShader(fs);
        if (status[0] == 0) {
            String log = gl.glGetProgramInfoLog(p);
            gl.glDeleteProgram(p);
            throw new IllegalStateException("GL program does not link: " + log);
        }
        return p;
    }

    private int shader(int type, String source) {
        int s = gl.glCreateShader(type);
        gl.glShaderSource(s, source);
        gl.glCompileShader(s);
        int[] status = new int[1];
        gl.glGetShaderiv(s, Gles.GL_COMPILE_STATUS, status, 0);
        if (status[0] == 0) {
            String log = gl.glGetShaderInfoLog(s);
            gl.glDeleteShader(s);
            throw new IllegalStateException("GL shader does not compile: " + log);
        }
        return s;
    }

    /** Uploads a stream into a new buffer object and returns its name; 0 for no stream. */
    int upload(FloatBuffer data, int floats, int usage) {
        if (data == null || floats == 0) return 0;
        int[] name = new int[1];
        gl.glGenBuffers(1, name, 0);
        gl.glBindBuffer(Gles.GL_ARRAY_BUFFER, name[0]);
        gl.glBufferData(Gles.GL_ARRAY_BUFFER, 4 * floats, data, usage);
        return name[0];
    }

    /**
     * Replaces a buffer object's contents from a stream: new storage first
     * (the old one stays with any frame the GPU is still drawing), then the
     * data.
     */
    void replace(int vbo, FloatBuffer data, int floats) {
        if (vbo == 0) return;
        gl.glBindBuffer(Gles.GL_ARRAY_BUFFER, vbo);
        gl.glBufferData(Gles.GL_ARRAY_BUFFER, 4 * floats, null, Gles.GL_DYNAMIC_DRAW);
        gl.glBufferSubData(Gles.GL_ARRAY_BUFFER, 0, 4 * floats, data);
    }

    /**
     * Makes a texture object of the image a name refers to and returns its
     * name; 0 when there is no image, an image whose pixel buffer holds fewer
     * bytes (up to its limit) than its size needs, or no memory to decode or
     * scale it (the part is then drawn in its colour). The image is scaled to
     * the nearest powers of two within the GL's largest texture size, and
     * mipmapped.
     */
    int texture(TextureSource textures, String name) {
        TextureImage image;
        try {
            image = textures.load(name);
        } catch (OutOfMemoryError e) {
            return 0;
        }
        return image == null ? 0 : texture(image);
    }

    /** Makes a texture object of an image, as {@link #texture(TextureSource, String)} does; 0 when memory runs out. */
    int texture(TextureImage image) {
        // Checked before anything reads it or the GL makes an object for it.
        if (image.rgba.limit() < 4L * image.width * image.height) return 0;
        TextureImage pot;
        try {
            pot = image.powerOfTwo(maxTextureSize);
        } catch (OutOfMemoryError e) {
            return 0;
        }
        int[] texture = new int[1];
        gl.glGenTextures(1, texture, 0);
        gl.glBindTexture(Gles.GL_TEXTURE_2D, texture[0]);
        gl.glPixelStorei(Gles.GL_UNPACK_ALIGNMENT, 1);
        gl.glTexParameteri(Gles.GL_TEXTURE_2D, Gles.GL_TEXTURE_MAG_FILTER, Gles.GL_LINEAR);
        gl.glTexParameteri(Gles.GL_TEXTURE_2D, Gles.GL_TEXTURE_WRAP_S, Gles.GL_REPEAT);
        gl.glTexParameteri(Gles.GL_TEXTURE_2D, Gles.GL_TEXTURE_WRAP_T, Gles.GL_REPEAT);
        // A view from the first pixel: the app's buffer keeps its position.
        ByteBuffer pixels = pot.rgba.duplicate();
        pixels.position(0);
        gl.glTexImage2D(Gles.GL_TEXTURE_2D, 0, Gles.GL_RGBA, pot.width, pot.height, 0, Gles.GL_RGBA,
                Gles.GL_UNSIGNED_BYTE, pixels);
        int minify = Gles.GL_LINEAR_MIPMAP_LINEAR;
        try {
            gl.glGenerateMipmap(Gles.GL_TEXTURE_2D);
        } catch (UnsupportedOperationException e) {
            minify = Gles.GL_LINEAR; // a binding of the first release
        }
        gl.glTexParameteri(Gles.GL_TEXTURE_2D, Gles.GL_TEXTURE_MIN_FILTER, minify);
        gl.glBindTexture(Gles.GL_TEXTURE_2D, 0);
        return texture[0];
    }

    /** The GL's largest texture side, or what nearly every OpenGL ES 2 device takes when the binding cannot ask. */
    private int queryMaxTextureSize() {
        int[] size = new int[1];
        try {
            gl.glGetIntegerv(Gles.GL_MAX_TEXTURE_SIZE, size, 0);
        } catch (UnsupportedOperationException e) {
            return ASSUMED_MAX_TEXTURE_SIZE;
        }
        return size[0] > 0 ? size[0] : ASSUMED_MAX_TEXTURE_SIZE;
    }
}

---@meta
-- The engine's functions, types and constants for editors that read lua-language-server's
-- annotations. Written by lua-api from the engine's type registry: do not edit.

---An engine object, held by Lua until it is collected or released.
---@class object
local object = {}

---Drops Lua's hold on the object now, not when it is collected; using it again is an error.
function object:release() end

---An open display.
---@class graphics : object
local graphics = {}

---A block of pixels in memory, in one of six formats.
---@class pixmap : object
---@field width integer The width in pixels.
---@field height integer The height in pixels.
---@field format integer The pixel format.
pixmap = {}

---A new pixmap in one of the pixel formats.
---@param width integer
---@param height integer
---@param format? integer
---@return pixmap?
function pixmap.Create(width, height, format) end

---The pixel at (x, y) as 0xAARRGGBB.
---@param x integer
---@param y integer
---@return integer
function pixmap:ReadPixel(x, y) end

---Sets the pixel at (x, y) from 0xAARRGGBB.
---@param x integer
---@param y integer
---@param argb integer
function pixmap:WritePixel(x, y, argb) end

---Sets every pixel from 0xAARRGGBB.
---@param argb integer
function pixmap:ClearPixels(argb) end

---A pixmap sharing a rectangle of this one's pixels.
---@param x integer
---@param y integer
---@param width integer
---@param height integer
---@return pixmap?
function pixmap:Window(x, y, width, height) end

---A pixmap with a copy of the pixels.
---@return pixmap?
function pixmap:Copy() end

---Copies another pixmap's pixels in at (x, y).
---@param source pixmap
---@param x integer
---@param y integer
function pixmap:Paste(source, x, y) end

---A copy in another format.
---@param format integer
---@return pixmap?
function pixmap:Convert(format) end

---A pixmap made ready to draw, with frames, a handle and flags.
---@class image : object
local image = {}

---A stream of bytes: a file's, memory's or a bank's.
---@class stream : object
local stream = {}

---The position in bytes.
---@return integer
function stream:Pos() end

---The size in bytes.
---@return integer
function stream:Size() end

---Moves to a position (held to 0..Size); gives where it moved.
---@param pos integer
---@return integer
function stream:Seek(pos) end

---Whether the position has reached the end.
---@return boolean
function stream:Eof() end

---Hands written bytes on to the file; whether that worked.
---@return boolean
function stream:Flush() end

---Flushes and closes; reads and writes then move nothing.
function stream:Close() end

---Numbers big-endian (true) or little-endian (false, at the start).
---@param big boolean
function stream:SetBigEndian(big) end

---An unsigned byte.
---@return integer
function stream:ReadByte() end

---An unsigned 16-bit number.
---@return integer
function stream:ReadShort() end

---A signed 32-bit number.
---@return integer
function stream:ReadInt() end

---A signed 64-bit number (exact up to 2^53 in Lua).
---@return integer
function stream:ReadLong() end

---An IEEE single.
---@return number
function stream:ReadFloat() end

---An IEEE double.
---@return number
function stream:ReadDouble() end

---Writes a byte; whether it was written.
---@param value integer
---@return boolean
function stream:WriteByte(value) end

---Writes 16 bits; whether they were written.
---@param value integer
---@return boolean
function stream:WriteShort(value) end

---Writes 32 bits; whether they were written.
---@param value integer
---@return boolean
function stream:WriteInt(value) end

---Writes 64 bits; whether they were written.
---@param value integer
---@return boolean
function stream:WriteLong(value) end

---Writes an IEEE single.
---@param value number
---@return boolean
function stream:WriteFloat(value) end

---Writes an IEEE double.
---@param value number
---@return boolean
function stream:WriteDouble(value) end

---The next line, without its line end.
---@return string
function stream:ReadLine() end

---That many bytes of text.
---@param count integer
---@return string
function stream:ReadString(count) end

---Everything from the position to the end.
---@return string
function stream:ReadRest() end

---Writes text; whether all of it was written.
---@param text string
---@return boolean
function stream:WriteString(text) end

---Writes text and a line feed.
---@param text string
---@return boolean
function stream:WriteLine(text) end

---A block of bytes in memory.
---@class bank : object
local bank = {}

---The size in bytes.
---@return integer
function bank:Size() end

---Grows (with zeros) or shrinks; whether it could.
---@param size integer
---@return boolean
function bank:Resize(size) end

---The byte at an offset (0 outside the bank).
---@param offset integer
---@return integer
function bank:PeekByte(offset) end

---Sets the byte at an offset (none outside).
---@param offset integer
---@param value integer
function bank:PokeByte(offset, value) end

---A font made ready to draw, from a font file or the built-in one.
---@class font : object
local font = {}

---The height of a line in pixels.
---@return integer
function font:Height() end

---The style it was loaded with.
---@return integer
function font:Style() end

---Samples in memory, to play.
---@class sound : object
local sound = {}

---Its length in frames (a sample per channel each).
---@return integer
function sound:Frames() end

---Its frames a second.
---@return integer
function sound:Rate() end

---Its channels: 1 mono, 2 stereo.
---@return integer
function sound:Channels() end

---Its length in milliseconds.
---@return integer
function sound:Millis() end

---A 16-bit sample by its place, frame after frame (a frame's left, then right); 0 outside.
---@param index integer
---@return integer
function sound:Sample(index) end

---Sets a sample (held to -32768..32767); nothing outside the sound.
---@param index integer
---@param value integer
function sound:SetSample(index, value) end

---A sound playing.
---@class channel : object
local channel = {}

---A timer ticking at a rate.
---@class timer : object
local timer = {}

---The registered type of that name: its name, parent, description, methods, functions and properties; nil when there is none.
---@param name string
---@return table?
function TypeInfo(name) end

---The names of every registered type, parents before their children.
---@return string[]
function TypeNames() end

---An engine object's type name ("image"); for any other value, Lua's type.
---@param value any
---@return string
function TypeOf(value) end

---Whether the value is an engine object of the named type or one derived from it.
---@param value any
---@param name string
---@return boolean
function IsA(value, name) end

---The sine of an angle in degrees.
---@param degrees number
---@return number
function SinDeg(degrees) end

---The cosine of an angle in degrees.
---@param degrees number
---@return number
function CosDeg(degrees) end

---The tangent of an angle in degrees.
---@param degrees number
---@return number
function TanDeg(degrees) end

---The angle of (x, y) in degrees, -180 to 180.
---@param y number
---@param x number
---@return number
function ATan2Deg(y, x) end

---The remainder of x / y, with the sign of x.
---@param x number
---@param y number
---@return number
function FloatMod(x, y) end

---A number as the engine makes it an integer: rounded to the nearest, halves to even, as the processor's conversion does.
---@param x number
---@return integer
function FloatToInt(x) end

---Starts the engine's random generator (math.random's too) from a seed.
---@param seed integer
function SeedRandom(seed) end

---The generator's seed as it stands.
---@return integer
function RandomSeed() end

---A random number from 0 up to, not including, 1.
---@return number
function RandomUnit() end

---A random number between a and b.
---@param a number
---@param b number
---@return number
function RandomRange(a, b) end

---A random integer from a to b, both included.
---@param a integer
---@param b integer
---@return integer
function RandomInt(a, b) end

---Milliseconds on the engine's clock (on the virtual host, virtual time).
---@return integer
function MilliClock() end

---Waits that many milliseconds.
---@param ms integer
function DelayMillis(ms) end

---Opens the display: depth 0 is a window, another depth full screen; frames paced at hertz (0: not paced).
---@param width integer
---@param height integer
---@param depth? integer
---@param hertz? integer
---@param flags? integer
---@return graphics?
---@return string?
function OpenGraphics(width, height, depth, hertz, flags) end

---Presents the frame: -1 paced at the display's hertz, 0 at once, 1 at the display's refresh.
---@param sync? integer
---@return integer
function FlipGraphics(sync) end

---Closes the display.
function CloseOpenedGraphics() end

---The display's width in pixels.
---@return integer
function GraphicsWidth() end

---The display's height in pixels.
---@return integer
function GraphicsHeight() end

---How many full-screen modes the screen lists.
---@return integer
function CountGraphicsModes() end

---A listed mode's width, height, depth and hertz.
---@param index integer
---@return integer
---@return integer
---@return integer
---@return integer
function GetGraphicsMode(index) end

---Whether the screen lists such a mode (0 matches any).
---@param width integer
---@param height integer
---@param depth? integer
---@param hertz? integer
---@return integer
function GraphicsModeExists(width, height, depth, hertz) end

---Draws with the OpenGL 1.1 ("gl1") or OpenGL ES 2.0 ("gles2") driver from the next OpenGraphics on; false for another name.
---@param name string
---@return boolean
function ChooseDrawingDriver(name) end

---Ends the program (exit code 0); no pcall stops it.
function EndProgram() end

---Why the display last failed to open.
---@return string
function LastGraphicsError() end

---A rectangle of the back buffer as a pixmap.
---@param x integer
---@param y integer
---@param width integer
---@param height integer
---@return pixmap?
function GrabPixmap(x, y, width, height) end

---Writes a pixmap into the back buffer, untransformed.
---@param pixmap pixmap
---@param x integer
---@param y integer
function DrawPixmap(pixmap, x, y) end

---A new blank image.
---@param width integer
---@param height integer
---@param frames? integer
---@param flags? integer
---@return image?
function CreateImage(width, height, frames, flags) end

---Copies the back buffer at (x, y) into a frame.
---@param image image
---@param x integer
---@param y integer
---@param frame? integer
function GrabImage(image, x, y, frame) end

---Draws a frame with its handle at (x, y), with the drawing state.
---@param image image
---@param x number
---@param y number
---@param frame? integer
function DrawImage(image, x, y, frame) end

---Draws a frame stretched over a rectangle.
---@param image image
---@param x number
---@param y number
---@param width number
---@param height number
---@param frame? integer
function DrawImageStretched(image, x, y, width, height, frame) end

---Draws a rectangle of a frame stretched over another.
---@param image image
---@param x number
---@param y number
---@param width number
---@param height number
---@param sx number
---@param sy number
---@param sw number
---@param sh number
---@param hx? number
---@param hy? number
---@param frame? integer
function DrawImageRegion(image, x, y, width, height, sx, sy, sw, sh, hx, hy, frame) end

---Fills the viewport with copies of a frame, lined up with (x, y).
---@param image image
---@param x number
---@param y number
---@param frame? integer
function DrawImageTiled(image, x, y, frame) end

---The image's handle.
---@param image image
---@param x number
---@param y number
function SetImageHandle(image, x, y) end

---Puts the image's handle at its centre.
---@param image image
function CenterImageHandle(image) end

---Whether new images get their handle at their centre.
---@param on integer
function SetAutoCenterHandle(on) end

---The flags that -1 stands for.
---@param flags integer
function SetDefaultImageFlags(flags) end

---The flags that -1 stands for.
---@return integer
function GetDefaultImageFlags() end

---The colour that ImageFlagMask makes transparent.
---@param red integer
---@param green integer
---@param blue integer
function SetMaskColor(red, green, blue) end

---The image's width in pixels.
---@param image image
---@return integer
function ImageWidth(image) end

---The image's height in pixels.
---@param image image
---@return integer
function ImageHeight(image) end

---A frame's pixels, to change.
---@param image image
---@param frame? integer
---@param read? integer
---@param write? integer
---@return pixmap?
function LockImage(image, frame, read, write) end

---Ends a lock: the frame's changes are drawn.
---@param image image
---@param frame? integer
function UnlockImage(image, frame) end

---The colour Cls clears to, 0-255 a channel.
---@param red integer
---@param green integer
---@param blue integer
function SetClsColor(red, green, blue) end

---The clear colour's red, green and blue.
---@return integer
---@return integer
---@return integer
function GetClsColor() end

---Clears the viewport to the clear colour.
function Cls() end

---The drawing colour, 0-255 a channel.
---@param red integer
---@param green integer
---@param blue integer
function SetColor(red, green, blue) end

---The drawing colour's red, green and blue.
---@return integer
---@return integer
---@return integer
function GetColor() end

---The drawing alpha, 0 to 1.
---@param alpha number
function SetAlpha(alpha) end

---The drawing alpha.
---@return number
function GetAlpha() end

---The blend mode (BlendAlphaTest, BlendOpaque, BlendAlpha, BlendAdditive, BlendMultiply).
---@param mode integer
function SetBlend(mode) end

---The blend mode.
---@return integer
function GetBlend() end

---The width of lines in pixels.
---@param width number
function SetLineWidth(width) end

---The width of lines.
---@return number
function GetLineWidth() end

---Clips drawing to a rectangle.
---@param x integer
---@param y integer
---@param width integer
---@param height integer
function SetViewport(x, y, width, height) end

---The viewport's x, y, width and height.
---@return integer
---@return integer
---@return integer
---@return integer
function GetViewport() end

---Added to every position drawn at.
---@param x number
---@param y number
function SetOrigin(x, y) end

---The origin's x and y.
---@return number
---@return number
function GetOrigin() end

---The point of a shape that is placed at its position.
---@param x number
---@param y number
function SetHandle(x, y) end

---The handle's x and y.
---@return number
---@return number
function GetHandle() end

---The rotation of what is drawn, in degrees.
---@param degrees number
function SetRotation(degrees) end

---The rotation in degrees.
---@return number
function GetRotation() end

---The scale of what is drawn.
---@param sx number
---@param sy number
function SetScale(sx, sy) end

---The scale's x and y.
---@return number
---@return number
function GetScale() end

---The rotation and scale at once.
---@param degrees number
---@param sx number
---@param sy number
function SetRotationScale(degrees, sx, sy) end

---Draws in a space of this size, stretched over the display.
---@param width number
---@param height number
function SetVirtualResolution(width, height) end

---Draws a point.
---@param x number
---@param y number
function Plot(x, y) end

---Draws a line.
---@param x0 number
---@param y0 number
---@param x1 number
---@param y1 number
---@param drawLastPixel? integer
function DrawLine(x0, y0, x1, y1, drawLastPixel) end

---Draws a filled rectangle.
---@param x number
---@param y number
---@param width number
---@param height number
function DrawRect(x, y, width, height) end

---Draws a filled oval in a rectangle.
---@param x number
---@param y number
---@param width number
---@param height number
function DrawOval(x, y, width, height) end

---Draws a filled convex polygon: xy holds x and y of each corner in turn.
---@param xy number[]
function DrawPoly(xy) end

---Draws UTF-8 text in the current font, its top-left corner at (x, y).
---@param text string
---@param x number
---@param y number
function DrawText(text, x, y) end

---The width of text in the current font.
---@param text string
---@return integer
function TextWidth(text) end

---The height of a line in the current font.
---@return integer
function TextHeight() end

---How many times the key was pressed since the last ask.
---@param key integer
---@return integer
function KeyHitCount(key) end

---Whether the key is held.
---@param key integer
---@return boolean
function IsKeyDown(key) end

---The next character typed, as UTF-8 text; "" when none is waiting.
---@return string
function NextTypedText() end

---Waits for a character to be typed and gives it as UTF-8 text.
---@return string
function WaitTypedText() end

---The modifier keys held: 1 Shift, 2 Control, 4 Alt, added.
---@return integer
function ModifierState() end

---Forgets the keys held, hit and typed.
function FlushKeyState() end

---Waits for a key press and gives its key.
---@return integer
function WaitKeyHit() end

---Whether the player asked the window to close.
---@return boolean
function AppTerminateRequested() end

---Whether the window has lost the focus.
---@return boolean
function IsAppSuspended() end

---A key's name ("Escape", "R"); "" for none.
---@param key integer
---@return string
function KeyName(key) end

---The key of a name as KeyName gives it, in any case; 0 for none.
---@param name string
---@return integer
function KeyCodeNamed(name) end

---How many times a mouse button (1 left, 2 right, 3 middle) was pressed since the last ask.
---@param button integer
---@return integer
function MouseHitCount(button) end

---Whether a mouse button is held.
---@param button integer
---@return boolean
function IsMouseDown(button) end

---The pointer's x in the display's pixels.
---@return integer
function MouseX() end

---The pointer's y in the display's pixels.
---@return integer
function MouseY() end

---The wheel's position.
---@return integer
function MouseWheel() end

---The pointer's x movement since the last ask.
---@return integer
function MouseXSpeed() end

---The pointer's y movement since the last ask.
---@return integer
function MouseYSpeed() end

---The wheel's movement since the last ask.
---@return integer
function MouseWheelSpeed() end

---Forgets the buttons held and hit.
function FlushMouseState() end

---Waits for a mouse button press and gives its button.
---@return integer
function WaitMouseHit() end

---Hides the pointer over the window.
function HideMouse() end

---Shows the pointer again.
function ShowMouse() end

---Whether a pad (0-3) is there.
---@param pad integer
---@return boolean
function IsPadConnected(pad) end

---How many times a pad's button was pressed since the last ask.
---@param pad integer
---@param button integer
---@return integer
function PadButtonHitCount(pad, button) end

---Whether a pad's button is held.
---@param pad integer
---@param button integer
---@return boolean
function IsPadButtonDown(pad, button) end

---A stick's axis, -1 to 1, or a trigger, 0 to 1 (no dead zone).
---@param pad integer
---@param axis integer
---@return number
function GetPadAxis(pad, axis) end

---The d-pad's directions held, as PadHatUp and the others added.
---@param pad integer
---@return integer
function PadHat(pad) end

---Forgets the pads' buttons and axes.
function FlushPadState() end

---Handles the window system's messages waiting.
function PollSystem() end

---Waits for a message of the window system and handles it.
function WaitSystem() end

---The program's title, the window's.
---@return string
function AppTitle() end

---Sets the program's title, the window's.
---@param title string
function SetAppTitle(title) end

---The program's folder.
---@return string
function AppDir() end

---The working directory the program was started in.
---@return string
function LaunchDir() end

---The program's command line, its own name first.
---@return string[]
function AppArgs() end

---Shows the window's picture full screen (1) or in the window (0).
---@param on integer
function SetFullScreenView(on) end

---Whether the full-screen view is on.
---@return boolean
function FullScreenView() end

---Lets the player toggle the full-screen view with F11 and Alt+Enter (1).
---@param on integer
function SetFullScreenKeys(on) end

---Shows a message box and waits for OK.
---@param text string
---@param serious? integer
function Notify(text, serious) end

---Asks yes or no in a message box.
---@param text string
---@param serious? integer
---@return boolean
function Confirm(text, serious) end

---Asks yes, no or cancel in a message box: 1, 0 or -1.
---@param text string
---@param serious? integer
---@return integer
function Proceed(text, serious) end

---The desktop's file chooser: the file chosen, "" when cancelled.
---@param title string
---@param filter? string
---@param save? boolean
---@param path? string
---@return string
function RequestFile(title, filter, save, path) end

---The desktop's folder chooser, as RequestFile.
---@param title string
---@param path? string
---@return string
function RequestDir(title, path) end

---Opens a web address with the desktop's handler; whether it started.
---@param url string
---@return boolean
function OpenURL(url) end

---A file opened to read.
---@param path string
---@return stream?
---@return string?
function ReadFile(path) end

---A file made empty (or new) to write.
---@param path string
---@return stream?
---@return string?
function WriteFile(path) end

---A file opened to read and write.
---@param path string
---@return stream?
---@return string?
function OpenFile(path) end

---Why the last file call failed, in one line.
---@return string
function LastIOError() end

---A bank of zeros.
---@param size? integer
---@return bank?
function CreateBank(size) end

---A bank of a file's bytes.
---@param path string
---@return bank?
---@return string?
function LoadBank(path) end

---Writes a bank to a file; whether it could.
---@param bank bank
---@param path string
---@return boolean
function SaveBank(bank, path) end

---A stream over a bank's bytes.
---@param bank bank
---@return stream?
function CreateBankStream(bank) end

---A stream over a copy of a string's bytes (LoadImage of it decodes them).
---@param bytes string
---@return stream?
function CreateMemoryStream(bytes) end

---What is at a path: "file", "dir" or "none".
---@param path string
---@return string
function FileType(path) end

---A file's size in bytes; -1 when it is no file.
---@param path string
---@return integer
function FileSize(path) end

---When a file was last changed, in seconds since 1970; -1 for none.
---@param path string
---@return integer
function FileTime(path) end

---The names in a folder, sorted; nil and the reason when it cannot be read.
---@param path string
---@return string[]?
---@return string?
function ReadDir(path) end

---An empty file; false when something is there.
---@param path string
---@return boolean
function MakeFile(path) end

---A folder (and its parents when asked).
---@param path string
---@param parents? boolean
---@return boolean
function MakeDir(path, parents) end

---Removes a file.
---@param path string
---@return boolean
function RemoveFile(path) end

---Removes a folder (and what is in it when asked).
---@param path string
---@param contents? boolean
---@return boolean
function RemoveDir(path, contents) end

---Copies a file.
---@param from string
---@param to string
---@return boolean
function CopyFile(from, to) end

---Renames or moves a file.
---@param from string
---@param to string
---@return boolean
function RenameFile(from, to) end

---The picture of a file's path, a stream (from its position), a bank or a pixmap.
---@param source string|object
---@return pixmap?
---@return string?
function LoadPixmap(source) end

---An image of what LoadPixmap gives (flags -1: the default flags).
---@param source string|object
---@param flags? integer
---@return image?
---@return string?
function LoadImage(source, flags) end

---An image with a frame for each cell, row by row from cell first, of what LoadPixmap gives.
---@param source string|object
---@param cellWidth integer
---@param cellHeight integer
---@param first integer
---@param count integer
---@param flags? integer
---@return image?
---@return string?
function LoadAnimImage(source, cellWidth, cellHeight, first, count, flags) end

---A font of a font file's path, a stream or a bank, size pixels to the em (style 16: smooth when scaled).
---@param source string|object
---@param size integer
---@param style? integer
---@return font?
---@return string?
function LoadImageFont(source, size, style) end

---Makes a font current (nil: the built-in one).
---@param font? font
function SetImageFont(font) end

---The current font.
---@return font?
function GetImageFont() end

---A silent sound to fill in with SetSample (channels 1 or 2).
---@param frames integer
---@param channels integer
---@param rate integer
---@param flags? integer
---@return sound?
function CreateSound(frames, channels, rate, flags) end

---A sound of a WAV or Ogg Vorbis file's path, a stream or a bank (flags: SoundFlagLoop).
---@param source string|object
---@param flags? integer
---@return sound?
---@return string?
function LoadSound(source, flags) end

---Plays a sound from its start on a new channel.
---@param sound sound
---@return channel?
function PlaySound(sound) end

---The same, paused until ResumeChannel.
---@param sound sound
---@return channel?
function CueSound(sound) end

---Stops a channel for good.
---@param channel channel
function StopChannel(channel) end

---Pauses a channel.
---@param channel channel
function PauseChannel(channel) end

---Goes on with a paused or cued channel.
---@param channel channel
function ResumeChannel(channel) end

---0 silent to 1 as recorded.
---@param channel channel
---@param volume number
function SetChannelVolume(channel, volume) end

----1 left only to 1 right only.
---@param channel channel
---@param pan number
function SetChannelPan(channel, pan) end

---Speed and pitch as a factor of the sound's own, 0.01 to 100.
---@param channel channel
---@param rate number
function SetChannelRate(channel, rate) end

---Whether the channel's sound is still playing (paused or not).
---@param channel channel
---@return boolean
function ChannelPlaying(channel) end

---Whether the channel is paused.
---@param channel channel
---@return boolean
function ChannelPaused(channel) end

---Whether sound can be heard.
---@return boolean
function SoundAvailable() end

---Why sound cannot be heard.
---@return string
function SoundUnavailableReason() end

---The volume of every channel, 0 to 1.
---@param volume number
function SetMasterVolume(volume) end

---The volume of every channel.
---@return number
function MasterVolume() end

---A timer ticking hertz times a second.
---@param hertz number
---@return timer?
function StartTimer(hertz) end

---Waits for the timer's next tick; gives the ticks since the last wait.
---@param timer timer
---@return integer
function AwaitTimer(timer) end

---The ticks so far.
---@param timer timer
---@return integer
function TimerTickCount(timer) end

---Stops a timer.
---@param timer timer
function HaltTimer(timer) end

---A pixel format.
PixelFormatI8 = 1
---A pixel format.
PixelFormatA8 = 2
---A pixel format.
PixelFormatBGR888 = 3
---A pixel format.
PixelFormatRGB888 = 4
---A pixel format.
PixelFormatBGRA8888 = 5
---A pixel format.
PixelFormatRGBA8888 = 6
---An image flag.
ImageFlagMask = 1
---An image flag.
ImageFlagFilter = 2
---An image flag.
ImageFlagMipmap = 4
---An image flag.
ImageFlagDynamic = 8
---An image flag.
ImageFlagSharedTexture = 64
---A blend mode: draws pixels of alpha 0.5 and more, unblended.
BlendAlphaTest = 1
---A blend mode: replaces.
BlendOpaque = 2
---A blend mode: mixes by alpha.
BlendAlpha = 3
---A blend mode: adds colour times alpha.
BlendAdditive = 4
---A blend mode: multiplies what is there by the colour.
BlendMultiply = 5
---A key.
KeyBackspace = 8
---A key.
KeyTab = 9
---A key.
KeyEnter = 13
---A key.
KeyPause = 19
---A key.
KeyCapsLock = 20
---A key.
KeyEscape = 27
---A key.
KeySpace = 32
---A key.
KeyPageUp = 33
---A key.
KeyPageDown = 34
---A key.
KeyEnd = 35
---A key.
KeyHome = 36
---A key.
KeyLeft = 37
---A key.
KeyUp = 38
---A key.
KeyRight = 39
---A key.
KeyDown = 40
---A key.
KeyPrintScreen = 44
---A key.
KeyInsert = 45
---A key.
KeyDelete = 46
---A key.
Key0 = 48
---A key.
Key1 = 49
---A key.
Key2 = 50
---A key.
Key3 = 51
---A key.
Key4 = 52
---A key.
Key5 = 53
---A key.
Key6 = 54
---A key.
Key7 = 55
---A key.
Key8 = 56
---A key.
Key9 = 57
---A key.
KeyA = 65
---A key.
KeyB = 66
---A key.
KeyC = 67
---A key.
KeyD = 68
---A key.
KeyE = 69
---A key.
KeyF = 70
---A key.
KeyG = 71
---A key.
KeyH = 72
---A key.
KeyI = 73
---A key.
KeyJ = 74
---A key.
KeyK = 75
---A key.
KeyL = 76
---A key.
KeyM = 77
---A key.
KeyN = 78
---A key.
KeyO = 79
---A key.
KeyP = 80
---A key.
KeyQ = 81
---A key.
KeyR = 82
---A key.
KeyS = 83
---A key.
KeyT = 84
---A key.
KeyU = 85
---A key.
KeyV = 86
---A key.
KeyW = 87
---A key.
KeyX = 88
---A key.
KeyY = 89
---A key.
KeyZ = 90
---A key.
KeyLeftSystem = 91
---A key.
KeyRightSystem = 92
---A key.
KeyMenu = 93
---A key.
KeyNumpad0 = 96
---A key.
KeyNumpad1 = 97
---A key.
KeyNumpad2 = 98
---A key.
KeyNumpad3 = 99
---A key.
KeyNumpad4 = 100
---A key.
KeyNumpad5 = 101
---A key.
KeyNumpad6 = 102
---A key.
KeyNumpad7 = 103
---A key.
KeyNumpad8 = 104
---A key.
KeyNumpad9 = 105
---A key.
KeyNumpadMultiply = 106
---A key.
KeyNumpadAdd = 107
---A key.
KeyNumpadSubtract = 109
---A key.
KeyNumpadDecimal = 110
---A key.
KeyNumpadDivide = 111
---A key.
KeyF1 = 112
---A key.
KeyF2 = 113
---A key.
KeyF3 = 114
---A key.
KeyF4 = 115
---A key.
KeyF5 = 116
---A key.
KeyF6 = 117
---A key.
KeyF7 = 118
---A key.
KeyF8 = 119
---A key.
KeyF9 = 120
---A key.
KeyF10 = 121
---A key.
KeyF11 = 122
---A key.
KeyF12 = 123
---A key.
KeyF13 = 124
---A key.
KeyF14 = 125
---A key.
KeyF15 = 126
---A key.
KeyF16 = 127
---A key.
KeyF17 = 128
---A key.
KeyF18 = 129
---A key.
KeyF19 = 130
---A key.
KeyF20 = 131
---A key.
KeyF21 = 132
---A key.
KeyF22 = 133
---A key.
KeyF23 = 134
---A key.
KeyF24 = 135
---A key.
KeyNumLock = 144
---A key.
KeyScrollLock = 145
---A key.
KeyLeftShift = 160
---A key.
KeyRightShift = 161
---A key.
KeyLeftControl = 162
---A key.
KeyRightControl = 163
---A key.
KeyLeftAlt = 164
---A key.
KeyRightAlt = 165
---A key.
KeySemicolon = 186
---A key.
KeyEquals = 187
---A key.
KeyComma = 188
---A key.
KeyMinus = 189
---A key.
KeyPeriod = 190
---A key.
KeySlash = 191
---A key.
KeyBackquote = 192
---A key.
KeyOpenBracket = 219
---A key.
KeyBackslash = 220
---A key.
KeyCloseBracket = 221
---A key.
KeyQuote = 222
---A key.
KeyExtraBackslash = 226
---A pad's button.
PadA = 0
---A pad's button.
PadB = 1
---A pad's button.
PadX = 2
---A pad's button.
PadY = 3
---A pad's button.
PadBack = 4
---A pad's button.
PadGuide = 5
---A pad's button.
PadStart = 6
---A pad's button.
PadLeftStick = 7
---A pad's button.
PadRightStick = 8
---A pad's button.
PadLeftShoulder = 9
---A pad's button.
PadRightShoulder = 10
---A pad's button.
PadUp = 11
---A pad's button.
PadDown = 12
---A pad's button.
PadLeft = 13
---A pad's button.
PadRight = 14
---A pad's axis.
PadLeftX = 0
---A pad's axis.
PadLeftY = 1
---A pad's axis.
PadRightX = 2
---A pad's axis.
PadRightY = 3
---A pad's axis.
PadLeftTrigger = 4
---A pad's axis.
PadRightTrigger = 5
---A direction of the d-pad, as PadHat adds them.
PadHatUp = 1
---A direction of the d-pad, as PadHat adds them.
PadHatRight = 2
---A direction of the d-pad, as PadHat adds them.
PadHatDown = 4
---A direction of the d-pad, as PadHat adds them.
PadHatLeft = 8
---A sound flag: plays from the start again at its end.
SoundFlagLoop = 1
